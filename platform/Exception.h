// The root of every exception the program raises: a message that the default report shows.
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
