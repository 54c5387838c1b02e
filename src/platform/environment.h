// The process environment: a variable read as a value or nothing, and a variable set for as long
// as a scope lasts.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

inline std::optional<std::string> Environment(const char* Name) {
  const char* Value = std::getenv(Name);
  if (Value == nullptr) return std::nullopt;
  return std::string(Value);
}

// Sets the variable Name to Value (unsets it for nullptr) while it lives, and puts back what was
// there.
class EnvironmentWhile {
 public:
  EnvironmentWhile(const char* Variable, const char* Value)
      : Name(Variable), Before(Environment(Variable)) {
    Set(Value);
  }
  ~EnvironmentWhile() { Set(Before ? Before->c_str() : nullptr); }
  EnvironmentWhile(const EnvironmentWhile&) = delete;
  EnvironmentWhile& operator=(const EnvironmentWhile&) = delete;

 private:
  void Set(const char* Value) const {
    if (Value != nullptr) {
      setenv(Name, Value, 1);
    } else {
      unsetenv(Name);
    }
  }
  const char* Name;
  std::optional<std::string> Before;
};
