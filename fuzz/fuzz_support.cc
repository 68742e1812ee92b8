#include "fuzz_support.h"

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "shell/line_reader.h"
#include "shell/page_writer.h"
#include "shell/screen.h"
#include "testing/scratch_folder.h"

namespace korvale::fuzz {
namespace {

namespace fs = std::filesystem;

// The largest block of memory a run may take at once. A reader keeps a
// buffer of the file (LineReader's, with the slack its lines may be read
// past) and short pieces of its lines; a line held whole would take a
// block as long as the line, which an input of up to a megabyte makes
// larger than this.
constexpr size_t kLargestBlock = LineReader::kBufferSize + LineReader::kReadSlack;

// The largest block taken since the watch began (while watching).
bool watching = false;
size_t largest_block = 0;

void NoteBlock(const volatile void*, size_t size) {
  if (watching && size > largest_block) largest_block = size;
}
void NoteFree(const volatile void*) {}

}  // namespace

const std::string& ScratchFolder() {
  // Removed with the process's static objects, at exit().
  static const test_support::ScratchFolder folder("korvale-fuzz");
  static const std::string path = folder.path().string();
  return path;
}

std::string WriteInputFile(std::string_view name, const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(ScratchFolder(), ec)) {
    fs::remove_all(entry.path(), ec);
  }
  std::string path = (fs::path(ScratchFolder()) / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::perror("korvale fuzz: the input file cannot be written");
    std::abort();
  }
  return path;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// The space-bar prompts are drawn black on white on row 24 and wait with
// the cursor hidden; text from a file is drawn white on black, so no line
// of a file can pass for one.
bool AsksForSpaceBar(const Screen& screen) {
  if (screen.cursor_visible()) return false;
  std::string prompt;
  for (int col = 1; col <= kScreenCols; ++col) {
    const Cell& cell = screen.At(24, col);
    if (cell.fg == kBlack && cell.bg == kWhite) prompt += cell.ch;
  }
  return prompt.find("SPACE-BAR") != std::string::npos ||
         prompt.find("Space-bar") != std::string::npos;
}

}  // namespace

Key AnsweringKeyboard::WaitKey(const Screen& screen) {
  RequireBlankRow25(screen);
  RequireShownAsGlyphs(screen);
  if (AsksForSpaceBar(screen)) {
    if (++spaces_ > most_spaces_) throw InputEnded{};
    return kKeySpace;
  }
  return StreamKeyboard::WaitKey(screen);
}

int AnsweringKeyboard::NextByte() {
  return pos_ < keys_.size() ? static_cast<unsigned char>(keys_[pos_++]) : -1;
}

Ending RunDialogue(std::string keys, const std::function<void(System&)>& dialogue,
                   const std::function<void(System&)>& check, size_t most_spaces) {
  // The screen goes to no front end: writing its pages would cost most of
  // a target's time. KORVALE_FUZZ_PAGES=1 writes them to the error stream,
  // to see what a run on one input did.
  Display nowhere;
  std::optional<PageWriter> pages;
  if (std::getenv("KORVALE_FUZZ_PAGES")) pages.emplace(std::cerr);
  Display& display = pages ? static_cast<Display&>(*pages) : nowhere;
  AnsweringKeyboard keyboard(std::move(keys), most_spaces);
  HostFileSystem files;
  System sys(display, keyboard, files);
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(NoteBlock, NoteFree) > 0;
  Require(hooked, "the allocation hooks cannot be installed");
  bool returned = false;
  largest_block = 0;
  watching = true;
  try {
    dialogue(sys);
    returned = true;
  } catch (const InputEnded&) {
  } catch (...) {
    watching = false;
    throw;
  }
  watching = false;
  Require(largest_block <= kLargestBlock,
          "a run took a block of memory as long as a line of the file");
  if (pages) pages->Finish(sys.con.screen());
  if (returned && check) check(sys);
  if (returned) return Ending::kReturned;
  return keyboard.spaces_ran_out() ? Ending::kSpaceBarsRanOut : Ending::kKeysRanOut;
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "korvale fuzz: broken promise: %s\n", what);
  std::abort();
}

void RequireBlankRow25(const Screen& screen) {
  Require(screen.RowText(kScreenRows).empty(), "row 25 holds text at a key wait");
}

void RequireShownAsGlyphs(const Screen& screen) {
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string text = ShownRowText(screen, row);
    for (size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const size_t n = CharLength(text, i);
      Require(n > 1 || (lead >= 32 && lead < 127), "a control or a byte of no UTF-8 left the screen");
      // Encoded, a C1 control is C2 and 80 to 9F.
      Require(!(n == 2 && lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0),
              "a C1 control left the screen");
      i += n;
    }
  }
}

}  // namespace korvale::fuzz
