#include "driver/block_run.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/text.hpp"

namespace zwvx {
namespace {

// Collects a job's output for one block at a time, in a string kept from block to block.
class BlockSink final : public OutputSink {
 public:
  void write(const char* data, std::size_t size) override { target->append(data, size); }
  std::string* target = nullptr;
};

// Where a block's translation stood at a line's end: how far into the block's text and its
// output, and in which ZW state. The translations of a block from either state are the same
// from any line end on where their states are the same: the rest of the block depends on
// nothing else.
struct Checkpoint {
  std::size_t text;
  std::size_t output;
  std::uint8_t zw_active;
};
// The checkpoints a block records, evenly through it.
constexpr std::size_t kCheckpoints = 64;

struct Block {
  explicit Block(std::size_t capacity) : text(new char[capacity]) {
    checkpoints.reserve(kCheckpoints);
  }

  std::unique_ptr<char[]> text;
  std::size_t length = 0;  // the bytes read into the block
  std::size_t lines = 0;   // of them, the whole lines that the block translates
  std::uint64_t number = 0;
  bool long_line = false;             // its lines end before a line longer than the buffer
  Settings start;                     // before its first line
  RunState start_state;               // the same; its `zw_active` the guess
  std::optional<ProgramExit> ending;  // what ends the run after its lines

  // The job's work, which the writing thread reads once `done`.
  std::string output;
  std::string errors;
  std::vector<Checkpoint> checkpoints;
  std::uint8_t end_zw_active = 0;
  std::optional<ProgramExit> failure;
  std::exception_ptr error;
  bool done = false;
};

// The jobs: threads that each translate one block after another with a translator of
// their own, in the order the blocks were handed over.
class Jobs {
 public:
  Jobs(unsigned count, std::size_t queue_size, const DebugFlags& debug)
      : queue_(queue_size), debug_(debug) {
    threads_.reserve(count);
    try {
      for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    } catch (...) {
      stop();
      throw;
    }
  }
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // A block being translated is finished; the rest are left.
  ~Jobs() { stop(); }

  void hand_over(Block& block) {
    {
      std::lock_guard lock(mutex_);
      block.done = false;
      queue_[(first_ + queued_) % queue_.size()] = &block;
      ++queued_;
    }
    work_ready_.notify_one();
  }

  // Waits until the block is done, or until `cancel`, set within wake_all, is.
  void wait_for(Block& block, const std::atomic<bool>& cancel) {
    std::unique_lock lock(mutex_);
    block_done_.wait(lock, [&] { return block.done || cancel; });
  }
  template <typename Set>
  void wake_all(Set set) {
    {
      std::lock_guard lock(mutex_);
      set();
    }
    block_done_.notify_all();
  }
  bool done(const Block& block) {
    std::lock_guard lock(mutex_);
    return block.done;
  }

 private:
  void work() {
    BlockSink out;
    BlockSink err;
    std::unique_ptr<Translator> translator;
    for (;;) {
      Block* block = nullptr;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [&] { return stopping_ || queued_ > 0; });
        if (stopping_) return;
        block = queue_[first_];
        first_ = (first_ + 1) % queue_.size();
        --queued_;
      }
      translate(translator, out, err, *block);
      {
        std::lock_guard lock(mutex_);
        block->done = true;
      }
      block_done_.notify_one();
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  // Translates the block with the job's translator, made anew where there is none or the
  // last block failed other than by ending the run, which may have left it within a line.
  void translate(std::unique_ptr<Translator>& translator, BlockSink& out, BlockSink& err,
                 Block& block) const {
    block.output.clear();
    block.errors.clear();
    block.failure.reset();
    block.error = nullptr;
    out.target = &block.output;
    err.target = &block.errors;
    try {
      if (!translator) {
        translator = std::make_unique<Translator>(out, err, debug_);
        translator->write_pages_at_once();
      }
      translator->settings() = block.start;
      translator->state() = block.start_state;
      block.checkpoints.clear();
      char* const text = block.text.get();
      char* const end = text + block.lines;
      const std::size_t spacing = block.lines / kCheckpoints + 1;
      std::size_t next_checkpoint = spacing;
      try {
        for (char* p = text; p < end;) {
          p = translator->handle_next_line(p, end);
          const auto done = static_cast<std::size_t>(p - text);
          if (done >= next_checkpoint && block.checkpoints.size() < kCheckpoints) {
            block.checkpoints.push_back({done, block.output.size() + translator->out().pending(),
                                         translator->state().zw_active});
            next_checkpoint = done + spacing;
          }
        }
      } catch (const ProgramExit& exit) {
        block.failure = exit;
      }
      translator->out().flush();
      translator->err().flush();
      block.end_zw_active = translator->state().zw_active;
    } catch (...) {
      block.error = std::current_exception();
      translator.reset();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable block_done_;
  std::vector<Block*> queue_;  // a ring of the blocks handed over and not yet taken
  std::size_t first_ = 0;
  std::size_t queued_ = 0;
  bool stopping_ = false;
  const DebugFlags debug_;
  std::vector<std::thread> threads_;
};

class BlockRun {
 public:
  BlockRun(Translator& main, InputSource& input, const RunChoices& choices, BlockCounts& counts,
           Progress* progress)
      : main_(main),
        input_(input),
        jobs_(choices.jobs),
        block_size_(std::max<std::size_t>(choices.block_size, 1)),
        limit_{choices.max_line},
        // A line may end no later than the longest line, or the limit where it is shorter.
        line_window_(limit_.takes_pieces() ? kMaxLineLength : limit_.most_bytes + 1),
        // Whole lines to the block size, an unfinished line, and the NUL after a last line.
        capacity_(block_size_ + kMaxLineLength + 2),
        counts_(counts),
        progress_(progress),
        scan_options_(scan_settings_, scan_state_, no_debug_, no_messages_) {
    // Two blocks a job: one being translated, one waiting, and the one being read; fewer
    // where they would hold more than kMostTextInFlight.
    slots_.resize(std::clamp<std::size_t>(kMostTextInFlight / capacity_, 3,
                                          2 * static_cast<std::size_t>(jobs_) + 1));
  }

  BlockRun(const BlockRun&) = delete;
  BlockRun& operator=(const BlockRun&) = delete;
  ~BlockRun() { stop_writer(); }

  void run();

 private:
  // The block being read, allocated on its first use: on the reading thread only.
  Block& reading() {
    auto& block = slots_[reading_ % slots_.size()];
    if (!block) block = std::make_unique<Block>(capacity_);
    return *block;
  }

  void begin_block(Block& block);
  void scan(Block& block, bool at_end);
  void scan_lines(Block& block, std::size_t start, std::size_t end);
  void hand_over(Block& block);
  bool start_threads();
  RunState& start_here(const Block& block);
  void translate_here(Block& block);
  void translate_long_line(Block& block, bool& at_end);
  void carry_tail(Block& from, Block& to);
  void await_input();
  void write_all();
  void throw_if_failed();
  void stop_writer();
  void flush() {
    main_.out().flush();
    main_.err().flush();
  }
  // The writing thread's.
  void write_blocks();
  void write_block(Block& block);
  void translate_again(Block& block);

  Translator& main_;
  InputSource& input_;
  const unsigned jobs_;
  const std::size_t block_size_;
  const LineLimit limit_;
  const std::size_t line_window_;
  const std::size_t capacity_;
  BlockCounts& counts_;
  Progress* const progress_;  // told of every block written, by the thread that writes it

  // The first pass: the settings and the line number of the line after the last one
  // scanned (its ZW state is not known to it).
  Settings scan_settings_;
  RunState scan_state_;
  // The ZW state that the last option line of the block being read set, if one did: the
  // scan does not know the state the text's marks leave.
  std::optional<bool> zw_set_in_block_;
  DebugFlags no_debug_;
  NullSink null_sink_;
  OutputBuffer no_messages_{null_sink_, 256};
  OptionParser scan_options_;
  std::uint64_t next_number_ = 0;
  bool stopped_ = false;  // the block being read ends the run
  bool no_threads_ = false;
  std::size_t reading_ = 0;  // the slot of the block being read, counted on

  // Between the reading thread, which reads, scans and hands over the blocks, and the
  // writing thread, which writes them in order as the jobs finish them, so that neither
  // waits for the other while there is room in the ring: a full pipe on standard output
  // does not stop the reading, nor a slow input the writing. `ring_` guards what follows.
  // The writing thread alone uses `main_` and `zw_active_` while blocks are in flight; the
  // reading thread uses them only when none are (write_all).
  std::mutex ring_;
  std::condition_variable ring_changed_;
  // The ring of blocks: in flight from first_, then the one being read.
  std::vector<std::unique_ptr<Block>> slots_;
  std::size_t first_ = 0;
  std::size_t in_flight_ = 0;
  // `zw_active` after the last block written, and the guess for the start of the block
  // being read, taken when it is handed over.
  std::uint8_t zw_active_ = 0;
  std::uint8_t guess_ = 0;
  // One more than the number of the last block scanned whose option lines set it, or 0.
  std::uint64_t last_set_by_option_ = 0;
  std::exception_ptr write_failure_;  // what ended the writing, which ends the run
  bool closing_ = false;              // the writing thread ends once the ring is empty
  // It ends at once, writing nothing more: set within Jobs::wake_all, so that a wait for a
  // job sees it.
  std::atomic<bool> abandoned_ = false;

  // Last, so that the threads end before anything they read does; the writing thread first,
  // since it waits for the jobs.
  std::unique_ptr<Jobs> jobs_pool_;
  std::thread writer_;
};

void BlockRun::run() {
  scan_settings_ = main_.settings();
  scan_state_ = main_.state();
  zw_active_ = guess_ = main_.state().zw_active;
  begin_block(reading());
  bool at_end = false;
  for (;;) {
    Block& block = reading();
    scan(block, at_end);
    if (block.long_line) {
      write_all();
      translate_here(block);
      translate_long_line(block, at_end);
      continue;
    }
    if (stopped_ || at_end) {
      write_all();
      translate_here(block);
      break;
    }
    if (block.lines >= block_size_) {
      hand_over(block);
      continue;
    }
    // More bytes are needed. Before the filter waits for them, every line read so far is
    // translated and its output written.
    if (!input_.ready()) {
      if (jobs_pool_) {
        // The jobs go on with the lines read while the input is awaited, and the writing
        // thread writes them as they are done.
        if (block.lines > 0) hand_over(block);
        await_input();
      } else {  // nothing is in flight
        if (block.lines > 0) translate_here(block);
        flush();
      }
    }
    Block& target = reading();
    try {
      const std::size_t n =
          input_.read(target.text.get() + target.length, capacity_ - 1 - target.length);
      at_end = n == 0;
      target.length += n;
    } catch (const ProgramExit& exit) {
      // What was read in whole lines is translated; the unfinished line is lost.
      target.ending = exit;
      stopped_ = true;
    }
  }
  main_.settings() = scan_settings_;
  main_.state() = {scan_state_.line_number, zw_active_};
}

void BlockRun::begin_block(Block& block) {
  block.length = 0;
  block.lines = 0;
  block.number = next_number_++;
  block.long_line = false;
  block.start = scan_settings_;
  block.start_state = scan_state_;
  block.ending.reset();
  zw_set_in_block_.reset();
}

// The whole lines read into `block` after those already scanned, up to the block size:
// counted, their option lines applied, a line too long or a fatal option line ending the
// run after it.
//
// This pass runs on the one thread that feeds all the jobs, so it never visits a line on
// its own. Line lengths are checked a window at a time: from a line's start, the last line
// feed within the longest line's bytes ends every line that begins in that window, so one
// backward search passes over about 8 KB. Line feeds are counted in bulk, and the only
// lines looked at are those where a '/' is followed by another, found by memchr; an option
// line is one where only blanks stand before the "//".
void BlockRun::scan(Block& block, bool at_end) {
  char* const text = block.text.get();
  std::size_t start = block.lines;
  while (start < block.length && start < block_size_) {
    const std::size_t available = block.length - start;
    const std::size_t window = std::min(available, line_window_);
    const auto* last_feed = static_cast<const char*>(::memrchr(text + start, '\n', window));
    std::size_t end = 0;  // the lines from `start` to `end` are whole
    if (last_feed != nullptr) {
      end = static_cast<std::size_t>(last_feed - text) + 1;
    } else if (available > line_window_ && limit_.takes_pieces()) {
      block.long_line = true;  // after the lines before it
      return;
    } else if (available > line_window_) {
      block.ending = line_too_long(scan_state_.line_number + 1);
      stopped_ = true;
      return;
    } else if (at_end) {
      end = block.length;  // a last line without a line feed
    } else {
      return;  // an unfinished line
    }
    // The block ends with the line that holds its byte block_size_ - 1.
    if (end > block_size_) {
      const auto* feed = static_cast<const char*>(
          std::memchr(text + block_size_ - 1, '\n', end - (block_size_ - 1)));
      if (feed != nullptr) end = static_cast<std::size_t>(feed - text) + 1;
    }
    scan_lines(block, start, end);
    if (stopped_) return;
    start = end;
  }
}

// Counts and applies the whole lines of block.text from `start` to `end`, which ends at a
// line end or at the end of input.
void BlockRun::scan_lines(Block& block, std::size_t start, std::size_t end) {
  char* const text = block.text.get();
  std::size_t counted = start;  // the line feeds before it are counted
  for (std::size_t from = start; from + 1 < end;) {
    auto* slash = static_cast<char*>(std::memchr(text + from, '/', end - 1 - from));
    if (slash == nullptr) break;
    const auto at = static_cast<std::size_t>(slash - text);
    from = at + 1;
    if (slash[1] != '/') continue;
    const auto* feed = static_cast<const char*>(::memrchr(text + start, '\n', at - start));
    const std::size_t line = feed != nullptr ? static_cast<std::size_t>(feed - text) + 1 : start;
    auto* line_end = static_cast<char*>(std::memchr(slash, '\n', end - at));
    if (line_end == nullptr) line_end = text + end;
    if (!std::all_of(text + line, slash,
                     [](char c) { return is_blank(static_cast<unsigned char>(c)); })) {
      // Not an option line, nor can a later "//" of the line make it one: each line is
      // looked at once, so the pass stays linear on a line of "//" again and again.
      from = static_cast<std::size_t>(line_end - text);
      continue;
    }
    // An option line: taken with the line number it has, and read as the translator reads
    // it, up to a NUL in place of its line feed.
    scan_state_.line_number +=
        static_cast<std::int64_t>(count_line_feeds(text + counted, line - counted)) + 1;
    const char saved = *line_end;
    *line_end = '\0';
    try {
      scan_options_.parse_keyword(slash + 2);
      if (const std::optional<bool> set = zw_state_set_by(slash + 2)) zw_set_in_block_ = set;
    } catch (const ProgramExit& exit) {
      // The job that translates the line ends there too, with the same message.
      block.ending = exit;
      stopped_ = true;
    }
    *line_end = saved;
    counted = from = std::min(static_cast<std::size_t>(line_end - text) + 1, end);
    if (stopped_) {
      block.lines = counted;
      return;
    }
  }
  scan_state_.line_number +=
      static_cast<std::int64_t>(count_line_feeds(text + counted, end - counted));
  // A last line without a line feed is a line too, unless it was an option line.
  if (counted < end && text[end - 1] != '\n') ++scan_state_.line_number;
  block.lines = end;
}

// Hands the block to the jobs with the guess of its `zw_active`; the guess for the blocks
// after it is then the last that its option lines set, if any. Waits while the ring is full.
void BlockRun::hand_over(Block& block) {
  if (!jobs_pool_ && !no_threads_ && !start_threads()) no_threads_ = true;
  if (no_threads_) {
    translate_here(block);
    return;
  }
  {
    std::lock_guard lock(ring_);
    block.start_state.zw_active = guess_;
    if (zw_set_in_block_) {
      guess_ = *zw_set_in_block_ ? 1 : 0;
      last_set_by_option_ = block.number + 1;
    }
  }
  jobs_pool_->hand_over(block);
  ++counts_.blocks;
  ++counts_.by_jobs;
  {
    std::unique_lock lock(ring_);
    ++in_flight_;
    ring_changed_.notify_all();
    ring_changed_.wait(lock, [&] { return in_flight_ < slots_.size() || write_failure_; });
  }
  throw_if_failed();
  ++reading_;
  carry_tail(block, reading());
}

// The jobs and the writing thread; false where the system has no more threads to give,
// and the run goes on serially.
bool BlockRun::start_threads() {
  try {
    jobs_pool_ = std::make_unique<Jobs>(jobs_, slots_.size(), main_.debug());
    writer_ = std::thread([this] { write_blocks(); });
    return true;
  } catch (const std::system_error&) {
    jobs_pool_.reset();
    return false;
  }
}

// Waits until the input is ready, or the writing has failed.
void BlockRun::await_input() {
  constexpr int kCheck = 10000;  // microseconds
  while (!input_.await_ready(kCheck)) throw_if_failed();
  throw_if_failed();
}

// Waits until every block handed over is written and flushed; ends the run where the
// writing has failed. The writing thread then leaves `main_` to this one.
void BlockRun::write_all() {
  if (!writer_.joinable()) return;
  {
    std::unique_lock lock(ring_);
    ring_changed_.wait(lock, [&] { return in_flight_ == 0 || write_failure_; });
  }
  throw_if_failed();
}

void BlockRun::throw_if_failed() {
  std::exception_ptr failure;
  {
    std::lock_guard lock(ring_);
    failure = write_failure_;
  }
  if (failure) std::rethrow_exception(failure);
}

// Ends the writing thread: once the ring is empty, or at once where the run ends early.
void BlockRun::stop_writer() {
  if (!writer_.joinable()) return;
  bool abandon = false;
  {
    std::lock_guard lock(ring_);
    closing_ = true;
    abandon = in_flight_ > 0;
  }
  if (abandon) jobs_pool_->wake_all([this] { abandoned_ = true; });
  ring_changed_.notify_all();
  writer_.join();
}

// The unfinished line at the end of `from` becomes the beginning of `to`, which may be
// `from` itself.
void BlockRun::carry_tail(Block& from, Block& to) {
  const std::size_t tail = from.length - from.lines;
  char* const source = from.text.get() + from.lines;
  begin_block(to);
  std::memmove(to.text.get(), source, tail);
  to.length = tail;
}

// The writing thread's translator set to translate `block` from the state the block before
// it ended in.
RunState& BlockRun::start_here(const Block& block) {
  main_.settings() = block.start;
  RunState& state = main_.state();
  state = {block.start_state.line_number, zw_active_};
  return state;
}

// Translates `block` on this thread, from the state the block before it ended in, and
// writes it; nothing is in flight. Ends the run where the block does; otherwise the block
// begins anew with its unfinished line.
void BlockRun::translate_here(Block& block) {
  const RunState& state = start_here(block);
  if (block.lines > 0) ++counts_.blocks;
  main_.handle_lines(block.text.get(), block.lines);
  zw_active_ = guess_ = state.zw_active;
  if (progress_ != nullptr) progress_->advance(block.lines);
  if (block.ending) throw *block.ending;
  carry_tail(block, block);
}

// The line longer than the line buffer at the start of `block`, on this thread, nothing
// being in flight: piece by piece as the serial run translates it (LineReader), reading more
// into the block as it goes. The block then holds what follows the line, and the scan goes
// on from the settings the line leaves (an option line takes effect).
void BlockRun::translate_long_line(Block& block, bool& at_end) {
  start_here(block);
  ++main_.state().line_number;
  LineCutter cutter(limit_);
  bool first = true;
  for (;;) {
    char* const text = block.text.get();
    const std::size_t available = block.length;
    const auto cut =
        cutter.cut(text, available, at_end, main_.settings(), main_.state().line_number);
    if (!cut) {
      flush();  // what is written reaches its reader before the filter waits for more input
      const std::size_t n = input_.read(text + available, capacity_ - 1 - available);
      at_end = n == 0;
      block.length += n;
      continue;
    }
    const char after = text[cut->length];
    text[cut->length] = '\0';
    main_.handle_piece(text, cut->length, first, cut->ends_line);
    text[cut->length] = after;
    if (progress_ != nullptr) progress_->advance(cut->taken);
    block.length = available - cut->taken;
    std::memmove(text, text + cut->taken, block.length);
    if (cut->ends_line) break;
    first = false;
  }
  zw_active_ = guess_ = main_.state().zw_active;
  scan_settings_ = main_.settings();
  scan_state_ = main_.state();
  const std::size_t rest = block.length;  // the bytes after the line
  begin_block(block);
  block.length = rest;
}

// Translates a block whose guess was wrong from the state the block before it ended in, on
// this thread, up to the first checkpoint where the job's translation is in the same state;
// from there on the job's output is the block's.
void BlockRun::translate_again(Block& block) {
  ++counts_.translated_again;
  const RunState& state = start_here(block);
  char* const text = block.text.get();
  char* const end = text + block.lines;
  // The job's output can be taken only where it holds nothing else: no failure but the end
  // of the run, and nothing on standard error, which has no checkpoints.
  const bool usable = !block.error && block.errors.empty();
  auto checkpoint = block.checkpoints.begin();
  for (char* p = text; p < end;) {
    p = main_.handle_next_line(p, end);
    const auto done = static_cast<std::size_t>(p - text);
    while (checkpoint != block.checkpoints.end() && checkpoint->text < done) ++checkpoint;
    if (usable && checkpoint != block.checkpoints.end() && checkpoint->text == done &&
        checkpoint->zw_active == state.zw_active) {
      counts_.bytes_again += done;
      main_.out().append(std::string_view(block.output).substr(checkpoint->output));
      if (block.failure) throw *block.failure;
      zw_active_ = block.end_zw_active;
      return;
    }
  }
  counts_.bytes_again += block.lines;
  zw_active_ = state.zw_active;
}

// The writing thread: writes each block in order as its job finishes it, flushing the output
// whenever the next is not yet done, so that a reader sees every line written before the
// filter waits. Stops at the first failure, which the reading thread then throws.
void BlockRun::write_blocks() {
  try {
    for (;;) {
      Block* block = nullptr;
      {
        std::unique_lock lock(ring_);
        ring_changed_.wait(lock, [&] { return in_flight_ > 0 || closing_; });
        if (abandoned_ || in_flight_ == 0) return;
        block = slots_[first_].get();
      }
      // Locks are never nested: the ring's is let go before a job's is taken.
      if (!jobs_pool_->done(*block)) flush();
      jobs_pool_->wait_for(*block, abandoned_);
      if (abandoned_) return;
      write_block(*block);
      if (block->ending) throw *block->ending;
      const Block* next = nullptr;
      {
        std::lock_guard lock(ring_);
        if (in_flight_ > 1) next = slots_[(first_ + 1) % slots_.size()].get();
      }
      if (next == nullptr || !jobs_pool_->done(*next)) flush();
      {
        std::lock_guard lock(ring_);
        // The block being read starts as this one ended, unless an option line in a block
        // between them set it.
        if (last_set_by_option_ <= block->number + 1) guess_ = zw_active_;
        first_ = (first_ + 1) % slots_.size();
        --in_flight_;
      }
      ring_changed_.notify_all();
    }
  } catch (...) {
    {
      std::lock_guard lock(ring_);
      write_failure_ = std::current_exception();
    }
    ring_changed_.notify_all();
  }
}

// Writes a block that its job has done, translated again first if its guess was wrong.
void BlockRun::write_block(Block& block) {
  if (block.start_state.zw_active != zw_active_) {
    translate_again(block);
    return;
  }
  if (block.error) std::rethrow_exception(block.error);
  main_.out().append(block.output);
  main_.err().append(block.errors);
  if (block.failure) throw *block.failure;
  zw_active_ = block.end_zw_active;
  if (progress_ != nullptr) progress_->advance(block.lines);
}

}  // namespace

void run_in_blocks(Translator& main, InputSource& input, const RunChoices& choices,
                   BlockCounts* counts, Progress* progress) {
  BlockCounts ignored;
  BlockRun run(main, input, choices, counts != nullptr ? *counts : ignored, progress);
  run.run();
}

}  // namespace zwvx
