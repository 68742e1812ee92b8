/*
 * Reads questionnaire records in pieces of a line and writes records out through an atomic writer.
 * ReadRecord passes the pieces to TakePiece, which uses offset_ to find what part of a piece falls
 * in a kept window. CharacterAt and Kept then answer from the windows' views, bounded by length_,
 * so they need a ReadRecord first.
 */
#include "questionnaire/questionnaire_file.h"

#include <algorithm>
#include <cstring>

#include "shell/file_names.h"

namespace korvale {
namespace {

// An empty name is refused as a bad file mode, as opening "" always was; any
// other name goes to the file system as typed.
std::string HostPath(std::string_view typed_name) {
  // A name of blanks only finds nothing here either, so it is refused like "".
  if (typed_name.find_first_not_of(' ') == std::string_view::npos) {
    throw RunTimeError(kBadFileMode);
  }
  return ResolveFileName(typed_name);
}

}  // namespace

QuestionnaireReader::QuestionnaireReader(std::string_view typed_name)
    : reader_(HostPath(typed_name)) {
  KeepPositions({PositionRange{}});
}

void QuestionnaireReader::KeepPositions(std::initializer_list<PositionRange> ranges) {
  windows_.clear();
  for (const PositionRange& r : ranges) {
    Window w;
    w.range = r;
    // A negative count would turn into a huge size in the cast below.
    if (w.range.count < 0) w.range.count = 0;
    w.chars.assign(static_cast<size_t>(w.range.count), ' ');
    w.view = w.chars.data();
    windows_.push_back(std::move(w));
  }
}

void QuestionnaireReader::TakePiece(std::string_view piece, bool last) {
  // The piece holds positions offset_ + 1 .. offset_ + size.
  const uint64_t from = offset_;
  const uint64_t to = offset_ + piece.size();
  offset_ = to;
  for (Window& w : windows_) {
    if (w.range.first < 1 || w.range.count == 0) continue;
    // With first 5 and count 4, start is 4: a piece over offsets 0 to 6 gives lo 4, hi 6 and fills
    // chars[0..1]; the next, 6 to 10, gives lo 6, hi 8 and fills chars[2..3].
    const uint64_t start = static_cast<uint64_t>(w.range.first - 1);
    const uint64_t lo = std::max(from, start);
    const uint64_t hi = std::min(to, start + static_cast<uint64_t>(w.range.count));
    if (lo >= hi) continue;
    if (last && !w.copied) {
      w.view = piece.data() + (start - from);  // no earlier piece reached it
    } else {
      std::memcpy(w.chars.data() + (lo - start), piece.data() + (lo - from), hi - lo);
      w.copied = true;
      w.view = w.chars.data();
    }
  }
}

bool QuestionnaireReader::ReadRecord() {
  // Without this the new line's pieces would be placed as if they continued the previous one.
  offset_ = 0;
  for (Window& w : windows_) {
    w.copied = false;
    w.view = w.chars.data();
  }
  std::optional<uint64_t> length = reader_.ReadLinePieces(
      [this](std::string_view piece, bool last) { TakePiece(piece, last); });
  // At the end of the data the length is 0, so CharacterAt and Kept report nothing.
  length_ = length.value_or(0);
  return length.has_value();
}

bool QuestionnaireReader::ReadRecord(QuestionnaireRecord& record) {
  if (!ReadRecord()) return false;
  record.text = windows_.empty() || windows_[0].range.first != 1
                    ? std::string()
                    : std::string(Kept(0));
  record.deleted = false;
  return true;
}

int QuestionnaireReader::CharacterAt(int64_t position) const {
  if (position < 1 || static_cast<uint64_t>(position) > length_) return kNoCharacter;
  for (const Window& w : windows_) {
    if (position >= w.range.first && position - w.range.first < w.range.count) {
      // The cast keeps byte 255 from coming out as -1, which is kNoCharacter.
      return static_cast<unsigned char>(w.view[position - w.range.first]);
    }
  }
  return kNoCharacter;
}

std::string_view QuestionnaireReader::Kept(size_t index) const {
  if (index >= windows_.size()) return {};
  const Window& w = windows_[index];
  if (w.range.first < 1 || length_ < static_cast<uint64_t>(w.range.first)) return {};
  // A line of 4 with first 3 has 2 characters; the test above keeps this from wrapping below zero.
  uint64_t have = length_ - static_cast<uint64_t>(w.range.first) + 1;
  return std::string_view(w.view,
                          static_cast<size_t>(std::min<uint64_t>(have, w.range.count)));
}

int WriteQuestionnaireFile(std::string_view typed_name,
                           const std::vector<QuestionnaireRecord>& records,
                           size_t record_length, FileSystem& files) {
  AtomicFileWriter out(HostPath(typed_name), files);
  int written = 0;
  for (const QuestionnaireRecord& r : records) {
    if (r.deleted) continue;
    // A shorter text is written as it is, without padding.
    out.WriteLine(std::string_view(r.text).substr(0, record_length));
    ++written;
  }
  out.Commit();
  return written;
}

}  // namespace korvale
