/*
 * Prints a wrapped description: the first piece continues the current console line, and each
 * further piece goes out through qout in order.
 */
#include "reports/description_wrapping.h"

#include "operations/description_wrapping.h"
#include "platform/screen/screen.h"

namespace tarnix::reports {

void ecnparse(screen::Screen& screen, std::string_view text) {
  const operations::WrappedText wrapped = operations::wrap_description(text);
  if (!wrapped.first.empty()) screen.qqout(wrapped.first);
  for (const auto& line : wrapped.further) screen.qout(line);
}

}  // namespace tarnix::reports
