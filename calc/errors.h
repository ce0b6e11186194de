#pragma once
// The errors every layer raises: an exception with a class name and a message.
// Calculations and imports raise them and never catch them; the window program
// shows each in its error dialog, the command-line companion prints
// "ClassName: message".

#include <stdexcept>
#include <string>

namespace velmaris {

class Error : public std::runtime_error {
 public:
  Error(std::string className, const std::string& message)
      : std::runtime_error(message), className_(std::move(className)), message_(message) {}
  const std::string& className() const noexcept { return className_; }
  // The whole message; what() would stop at a NUL inside a quoted field text.
  std::string message() const { return message_; }

 private:
  std::string className_;
  std::string message_;
};

// "'%s' is not a valid floating point value", %s the whole text as given.
class EConvertError : public Error {
 public:
  explicit EConvertError(const std::string& message) : Error("EConvertError", message) {}
  static EConvertError NotAFloat(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid floating point value");
  }
};

class EZeroDivide : public Error {
 public:
  EZeroDivide() : Error("EZeroDivide", "Floating point division by zero") {}
};

class EInvalidOp : public Error {
 public:
  EInvalidOp() : Error("EInvalidOp", "Invalid floating point operation") {}
};

class EOverflow : public Error {
 public:
  EOverflow() : Error("EOverflow", "Floating point overflow") {}
};

class EArgumentException : public Error {
 public:
  EArgumentException() : Error("EArgumentException", "Invalid argument") {}
};

}  // namespace velmaris
