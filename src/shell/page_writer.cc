/*
 * Sends screen rows and pages to a stream that the caller keeps alive.
 */
#include "shell/page_writer.h"

namespace korvale {

void PageWriter::RowLeaving(const Screen& screen) {
  *out_ << ShownRowText(screen, 1) << '\n';
}

void PageWriter::Clearing(const Screen& screen) {
  *out_ << ScreenPage(screen);
}

}  // namespace korvale
