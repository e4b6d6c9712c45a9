/*
 * Gathers output in one fixed block and passes it to the sink in order.
 */
#include "common/output_buffer.hpp"

namespace zwvx {

OutputBuffer::OutputBuffer(OutputSink& sink, std::size_t capacity)
    : sink_(sink), data_(new char[capacity]), capacity_(capacity) {}

void OutputBuffer::append(std::string_view text) {
  if (reserve(text.size())) {
    put(text);
    return;
  }
  // reserve has already flushed the earlier bytes, so the order holds.
  sink_.write(text.data(), text.size());
}

void OutputBuffer::flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  sink_.write(data_.get(), size);
}

}  // namespace zwvx
