// The Python module zwvx, over the library's public face (include/zwvx/zwvx.hpp).
//
//     import zwvx
//     zwvx.translate(b"hangug mal\n")                        # b"[han-guk] [mal]\n"
//     zwvx.translate("한국 말\n", options=["--hangul"])       # "[han-guk] [mal]\n"
//     zwvx.translate("hangug mal\n", options=["--to=hangul"]) # "한국 말\n"
//     converter = zwvx.Converter(["-capoff"])
//     converter.translate_file(source, target)              # binary file objects
//
// Bytes (or any other buffer, such as a memoryview) give bytes; a str, which needs the input
// read as UTF-8 (--utf8, --hangul, --to=hangul or --to=zw among the options), gives a str.
// A text that ends the run with an error, and options the program refuses, raise
// zwvx.Error, whose message is the program's (as bytes in its `message`, and decoded with
// "surrogateescape", without its line feed, as its str) and which carries the output
// written before the error and the exit status. Options that end the program with status 0
// before any text (--help, --version) give their text as the output of every translation.
// The translations run without the interpreter's lock.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zwvx/zwvx.hpp"

namespace py = pybind11;

namespace {

// The Python class of the errors, made when the module is imported.
PyObject* error_type = nullptr;

// Text that the program wrote, as a str: its bytes decoded as UTF-8, each byte that is no
// part of a well-formed character as a lone surrogate ("surrogateescape"), so that
// text.encode("utf-8", "surrogateescape") gives the bytes back, whatever they are.
py::str decoded(const std::string& text) {
  PyObject* const str =
      PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
  if (str == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(str);
}

// A message may hold any bytes (an option's parameter, a line it quotes): str(error) is it
// decoded as by decoded(), and error.message the bytes as the program wrote them.
py::object make_error(const std::string& message, int status, py::object output) {
  std::string_view shown(message);
  if (!shown.empty() && shown.back() == '\n') shown.remove_suffix(1);
  py::object error = py::reinterpret_borrow<py::object>(error_type)(decoded(std::string(shown)));
  error.attr("message") = py::bytes(message);
  error.attr("status") = status;
  error.attr("output") = std::move(output);
  return error;
}

[[noreturn]] void raise_error(py::object error) {
  PyErr_SetObject(error_type, error.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raise_error(const std::string& message, int status, py::object output) {
  raise_error(make_error(message, status, std::move(output)));
}

// The output of a translation written straight into a bytes object as it is produced, so
// that a large output is made once, not collected and then copied. The object is new and
// the translating thread's alone: it is written without the interpreter's lock, which is
// taken only to grow it.
class BytesOutput final : public zwvx::Output {
 public:
  explicit BytesOutput(std::size_t expected)
      : bytes_(PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(expected))) {
    if (bytes_ == nullptr) throw py::error_already_set();
  }
  ~BytesOutput() override { Py_XDECREF(bytes_); }
  BytesOutput(const BytesOutput&) = delete;
  BytesOutput& operator=(const BytesOutput&) = delete;

  void write(std::string_view data) override {
    const auto capacity = static_cast<std::size_t>(PyBytes_GET_SIZE(bytes_));
    if (size_ + data.size() > capacity) {
      py::gil_scoped_acquire locked;
      resize(std::max(2 * capacity, size_ + data.size()));
    }
    std::memcpy(PyBytes_AS_STRING(bytes_) + size_, data.data(), data.size());
    size_ += data.size();
  }

  // The bytes written, as a bytes object (with the interpreter's lock held).
  py::bytes finish() {
    resize(size_);
    return py::reinterpret_steal<py::bytes>(std::exchange(bytes_, nullptr));
  }

 private:
  void resize(std::size_t size) {
    if (_PyBytes_Resize(&bytes_, static_cast<Py_ssize_t>(size)) != 0) {
      bytes_ = nullptr;
      throw py::error_already_set();
    }
  }

  PyObject* bytes_;
  std::size_t size_ = 0;
};

// The options of the command line, each a str or bytes: an argument of the program is
// bytes, so a str is encoded as UTF-8 with its lone surrogates as the bytes they stand for
// ("surrogateescape", as os.fsencode does).
std::vector<std::string> options_of(const py::iterable& given) {
  if (py::isinstance<py::str>(given) || py::isinstance<py::bytes>(given)) {
    throw py::type_error("zwvx: the options must be a list of str or bytes");
  }
  std::vector<std::string> options;
  for (const py::handle option : given) {
    if (py::isinstance<py::bytes>(option)) {
      options.push_back(py::reinterpret_borrow<py::bytes>(option).cast<std::string>());
    } else if (py::isinstance<py::str>(option)) {
      PyObject* const bytes = PyUnicode_AsEncodedString(option.ptr(), "utf-8", "surrogateescape");
      if (bytes == nullptr) throw py::error_already_set();
      options.push_back(py::reinterpret_steal<py::bytes>(bytes).cast<std::string>());
    } else {
      throw py::type_error("zwvx: an option must be str or bytes");
    }
  }
  return options;
}

// Whether a str is taken: where the input is read as UTF-8, or the output is Hangul script
// or ZW, which a str holds as it holds the text it was given.
bool reads_utf8(const std::vector<std::string>& options) {
  for (const std::string& option : options) {
    if (option == "--utf8" || option == "--hangul" || option == "--to=hangul" ||
        option == "--to=zw") {
      return true;
    }
  }
  return false;
}

// A converter with the kind of text it takes: a str is taken only where the input is read
// as UTF-8, since otherwise what is written need not be UTF-8.
class PyConverter {
 public:
  explicit PyConverter(const std::vector<std::string>& options) : utf8_(reads_utf8(options)) {
    try {
      converter_.emplace(options);
    } catch (const zwvx::OptionError& error) {
      if (error.status() != 0) raise_error(error.what(), error.status(), py::none());
      // The usage text, the version: the output of every translation, or its messages.
      (error.on_standard_output() ? ended_ : ended_messages_) = error.what();
      messages_ = py::bytes(ended_messages_);
    }
  }

  py::object translate(const py::object& data) {
    const bool text = is_text(data);
    if (!converter_) return as_object(ended_, text);
    std::string copy;
    const std::string_view input = view_of(data, copy);
    zwvx::Result result;
    if (text) {
      py::gil_scoped_release unlocked;
      result = converter_->translate(input);
    } else {
      // Bytes are written in place: room for what a text commonly gives, and then some.
      BytesOutput output(input.size() + input.size() / 2 + 4096);
      {
        py::gil_scoped_release unlocked;
        result = converter_->translate(input, output);
      }
      return finished(result, output.finish());
    }
    return finished(result, as_object(result.output, true));
  }

  // Each text a run of its own. Where one ends its run with an error, the others are still
  // translated: zwvx.Error is raised for the first that failed, with its `index` in the
  // texts, and `results`, a list with the output of each text, or the zwvx.Error of each
  // that failed.
  py::list translate_many(const py::iterable& items) {
    std::vector<py::object> held;  // keeps the views' objects alive
    std::vector<std::string_view> inputs;
    std::vector<std::string> copies;
    std::vector<bool> texts;
    for (const py::handle item : items) held.push_back(py::reinterpret_borrow<py::object>(item));
    copies.resize(held.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
      texts.push_back(is_text(held[i]));
      inputs.push_back(view_of(held[i], copies[i]));
    }
    py::list outputs(inputs.size());
    if (!converter_) {
      for (std::size_t i = 0; i < inputs.size(); ++i) outputs[i] = as_object(ended_, texts[i]);
      return outputs;
    }
    std::vector<zwvx::Result> results(inputs.size());
    {
      py::gil_scoped_release unlocked;
      for (std::size_t i = 0; i < inputs.size(); ++i) results[i] = converter_->translate(inputs[i]);
    }
    py::object first_failed = py::none();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      py::object output = as_object(results[i].output, texts[i]);
      if (results[i].status == 0) {
        outputs[i] = std::move(output);
        continue;
      }
      outputs[i] = make_error(results[i].errors, results[i].status, std::move(output));
      if (first_failed.is_none()) {
        first_failed = outputs[i];
        first_failed.attr("index") = i;
      }
    }
    if (!results.empty()) messages_ = py::bytes(results.back().errors);
    if (first_failed.is_none()) return outputs;
    first_failed.attr("results") = outputs;
    raise_error(first_failed);
  }

  py::object feed(const py::object& data) {
    stream_is_text_ = is_text(data);
    if (!converter_) return as_object("", stream_is_text_);
    std::string copy;
    const std::string_view input = view_of(data, copy);
    std::string output;
    {
      py::gil_scoped_release unlocked;
      output = converter_->feed(input);
    }
    return as_object(output, stream_is_text_);
  }

  py::object finish() {
    if (!converter_) return as_object(ended_, stream_is_text_);
    zwvx::Result result;
    {
      py::gil_scoped_release unlocked;
      result = converter_->finish();
    }
    return finished(result, as_object(result.output, stream_is_text_));
  }

  // What the last run wrote to standard error.
  const py::object& messages() const { return messages_; }

  // Reads `source` (a binary file object) to its end in chunks and writes the output to
  // `target` as it becomes final.
  void translate_file(const py::object& source, const py::object& target, std::size_t chunk) {
    const py::object read = source.attr("read");
    const py::object write = target.attr("write");
    for (;;) {
      const py::object data = read(chunk);
      if (py::len(data) == 0) break;
      write(feed(data));
    }
    write(finish());
  }

 private:
  bool is_text(const py::object& data) const {
    if (py::isinstance<py::str>(data)) {
      if (!utf8_)
        throw py::type_error(
            "zwvx: a str needs --utf8, --hangul, --to=hangul or --to=zw among the options");
      return true;
    }
    if (!PyObject_CheckBuffer(data.ptr())) {
      throw py::type_error("zwvx: the text must be str, bytes or another buffer");
    }
    return false;
  }
  // The bytes of a text without a copy where they cannot change while it is translated
  // (bytes, and the UTF-8 form a str keeps); any other buffer (a bytearray, a memoryview,
  // an array) is copied into `copy`, since it may change while the lock is released.
  static std::string_view view_of(const py::object& data, std::string& copy) {
    if (py::isinstance<py::str>(data)) {
      Py_ssize_t size = 0;
      const char* utf8 = PyUnicode_AsUTF8AndSize(data.ptr(), &size);
      if (utf8 == nullptr) throw py::error_already_set();
      return {utf8, static_cast<std::size_t>(size)};
    }
    if (PyBytes_Check(data.ptr())) {
      char* bytes = nullptr;
      Py_ssize_t size = 0;
      if (PyBytes_AsStringAndSize(data.ptr(), &bytes, &size) != 0) throw py::error_already_set();
      return {bytes, static_cast<std::size_t>(size)};
    }
    Py_buffer buffer;
    if (PyObject_GetBuffer(data.ptr(), &buffer, PyBUF_C_CONTIGUOUS) != 0) {
      throw py::error_already_set();
    }
    copy.assign(static_cast<const char*>(buffer.buf), static_cast<std::size_t>(buffer.len));
    PyBuffer_Release(&buffer);
    return copy;
  }
  static py::object as_object(const std::string& output, bool text) {
    if (text) return decoded(output);
    return py::bytes(output);
  }
  // The output of a run, or the error it ended with; its messages kept for `messages`.
  py::object finished(const zwvx::Result& result, py::object output) {
    messages_ = py::bytes(result.errors);
    if (result.status != 0) raise_error(result.errors, result.status, output);
    return output;
  }

  // Null where the options ended the program before any text, with status 0: then `ended_`
  // is what it wrote (the usage text, the version), every translation's output.
  std::optional<zwvx::Converter> converter_;
  std::string ended_;
  std::string ended_messages_;
  py::object messages_ = py::bytes();
  bool utf8_;
  bool stream_is_text_ = false;
};

}  // namespace

PYBIND11_MODULE(zwvx, module) {
  module.doc() = "Korean from the ZW romanization to the VX romanization.";
  module.attr("__version__") = ZWVX_VERSION;
  error_type = PyErr_NewExceptionWithDoc(
      "zwvx.Error", "The program's message for a text or options it ends the run on.",
      PyExc_ValueError, nullptr);
  module.attr("Error") = py::reinterpret_borrow<py::object>(error_type);

  py::class_<PyConverter>(module, "Converter",
                          "Translates texts with the options of the command line.")
      .def(py::init([](const py::iterable& options) {
             return std::make_unique<PyConverter>(options_of(options));
           }),
           py::arg("options") = py::tuple())
      .def("translate", &PyConverter::translate, py::arg("data"),
           "A whole text (bytes or another buffer, or str where the input is read as "
           "UTF-8), as the program's standard input.")
      .def("translate_many", &PyConverter::translate_many, py::arg("texts"),
           "Each text of an iterable as a run of its own; a list of the outputs. Where texts "
           "fail, zwvx.Error for the first, with `index` and `results` (each text's output, "
           "or its zwvx.Error).")
      .def("feed", &PyConverter::feed, py::arg("chunk"),
           "The next chunk of a stream; returns the output that has become final.")
      .def("finish", &PyConverter::finish, "Ends the stream; returns the rest of the output.")
      .def_property_readonly("messages", &PyConverter::messages,
                             "What the last run wrote to standard error (bytes): warnings, traces.")
      .def("translate_file", &PyConverter::translate_file, py::arg("source"), py::arg("target"),
           py::arg("chunk_size") = 1 << 20,
           "Reads a binary file object to its end, writing the output to another.");

  module.def(
      "translate",
      [](const py::object& data, const py::iterable& options) {
        return PyConverter(options_of(options)).translate(data);
      },
      py::arg("data"), py::arg("options") = py::tuple(),
      "Translates a whole text with the options of the command line.");
}
