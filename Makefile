# Thin wrapper around CMake: `make run` builds and starts korvale,
# `make test` builds and runs every test, `make package` builds a Debian
# package.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_TARGET ?= all
FUZZ_CORES ?= 4
FUZZ_CAMPAIGN_SECONDS ?= 600
PREFIX ?= /usr/local
PACKAGE_BUILD ?= $(BUILD)-package

.PHONY: all build run test bench fuzz fuzz-affected install package clean deps-run deps-test deps-bench deps-fuzz deps-package

# The steps of a command run in the order written: the check of the packages
# before the build. (The build itself still runs JOBS compiles at a time.)
.NOTPARALLEL:

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# The Debian packages a command needs: checked, installed when make runs as
# root, else the one apt-get line to type (the lists are in tools/deps.sh).
deps-run deps-test deps-bench deps-fuzz:
	@bash tools/deps.sh $(@:deps-%=%) $(BUILD)
deps-package:
	@bash tools/deps.sh package $(PACKAGE_BUILD)

# Only the program itself: the tests, benchmarks and drivers are not needed
# to run it.
run: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target korvale -j $(JOBS)
	$(abspath $(BUILD))/korvale

test: deps-test build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The whole-run benchmarks write scratch files of about 120 MB (a million
# records); COLTAB_BENCH_RECORDS="1000000 10000000" adds a run on ten
# million records, a scratch file of 1.2 GB.
bench: deps-bench build
	bash bench/run.sh $(BUILD)

fuzz: deps-fuzz
	bash fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_TARGET)

# The habit before a stop that changed a reader or a dialogue: the targets
# the branch's changes reach (and the key target), at once on FUZZ_CORES
# cores, FUZZ_CAMPAIGN_SECONDS (ten minutes) each; the executions and
# findings of each and the key target's running total end it.
fuzz-affected: deps-fuzz
	FUZZ_PARALLEL=1 FUZZ_CORES=$(FUZZ_CORES) bash fuzz/run.sh $(FUZZ_CAMPAIGN_SECONDS) affected

# The prefix is fixed when korvale is built (the viewer looks for its
# documentation there), so installing configures the build with it first.
# The program installed is stripped: its debugging symbols are for the
# build folder, not for the prefix.
install:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS) --target korvale
	cmake --install $(BUILD) --strip

# korvale_VERSION_ARCH.deb in $(PACKAGE_BUILD), from a build of the program
# alone for the prefix /usr, where the package installs (and so where the
# viewer looks for its documentation), then checked by lintian as Debian
# checks a package: an error or a warning fails the target. Needs dpkg-dev
# (dpkg-shlibdeps) and lintian.
package: deps-package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
	cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target package
	lintian --fail-on error,warning $(PACKAGE_BUILD)/korvale_*.deb

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
