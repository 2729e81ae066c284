// Placeholder: the full channel table is being written.
#include "platform/channels.h"

#include <cstdio>
#include <string>

namespace rv {

class ChannelFile {};

ChannelTable::ChannelTable() = default;
ChannelTable::~ChannelTable() = default;

void ChannelTable::CloseAll() { files_.clear(); }

void ChannelTable::WriteConsole(std::string_view line) {
  if (console_sink_) {
    console_sink_(line);
    return;
  }
  std::string out(line);
  out += "\r\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void ChannelTable::WriteErrorConsole(std::string_view line) {
  if (error_sink_) {
    error_sink_(line);
    return;
  }
  std::string out(line);
  out += "\r\n";
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

void ChannelTable::SetConsoleSink(std::function<void(std::string_view)> sink) {
  console_sink_ = std::move(sink);
}
void ChannelTable::SetErrorSink(std::function<void(std::string_view)> sink) {
  error_sink_ = std::move(sink);
}

}  // namespace rv
