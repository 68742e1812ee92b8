# Thin wrapper around CMake: `make run` builds and starts korvale,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all build run test bench fuzz clean

all: build

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only the program itself: the tests, benchmarks and drivers are not needed
# to run it.
run: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) --target korvale -j $(JOBS)
	$(abspath $(BUILD))/korvale

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: build
	bash bench/run.sh $(BUILD)

fuzz:
	bash fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
