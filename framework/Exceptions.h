// The exception classes of the runtime framework. Every exception of the program derives from
// `Exception`, which carries the message that the default report shows.
#pragma once

#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : fMessage(std::move(message)) {}
  const std::string& Message() const { return fMessage; }
  void SetMessage(std::string message) { fMessage = std::move(message); }
  const char* what() const noexcept override { return fMessage.c_str(); }

 private:
  std::string fMessage;
};

#define P1_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
   public:                               \
    using Base::Base;                    \
  }

P1_DECLARE_EXCEPTION(EInOutError, Exception);
P1_DECLARE_EXCEPTION(EDivByZero, Exception);
P1_DECLARE_EXCEPTION(EConvertError, Exception);
P1_DECLARE_EXCEPTION(EInvalidOperation, Exception);
P1_DECLARE_EXCEPTION(EAssertionFailed, Exception);
P1_DECLARE_EXCEPTION(EStreamError, Exception);
P1_DECLARE_EXCEPTION(EReadError, EStreamError);
P1_DECLARE_EXCEPTION(EWriteError, EStreamError);
P1_DECLARE_EXCEPTION(EFCreateError, EStreamError);
P1_DECLARE_EXCEPTION(EFOpenError, EStreamError);
P1_DECLARE_EXCEPTION(EOutOfMemory, Exception);
