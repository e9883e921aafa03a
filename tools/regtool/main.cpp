// regtool: reads and writes values of the registry store (the file named by $PROJECT1_REGISTRY,
// else the default store path). Installers, the demo and tests use it, for example
//
//   regtool set 'HKEY_LOCAL_MACHINE\SOFTWARE\VideoLAN\VLC' Version 0.8.6b
//   regtool get 'HKLM\SOFTWARE\VideoLAN\VLC' Version
//
// Commands: set KEY NAME VALUE [--type sz|expand_sz|dword|binary], get KEY NAME,
// delete KEY [NAME], path. A NAME of "@" means the key's default value. Binary values are
// written and shown as hex bytes ("01,02,ff"); dword values as decimal (or 0x hex on input).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/Registry.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: regtool set KEY NAME VALUE [--type sz|expand_sz|dword|binary]\n"
               "       regtool get KEY NAME\n"
               "       regtool delete KEY [NAME]\n"
               "       regtool path\n");
  return 2;
}

bool SplitRoot(const std::string& key, HKEY& root, std::string& subKey) {
  const std::size_t sep = key.find('\\');
  std::string name = key.substr(0, sep);
  for (char& c : name)
    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  subKey = sep == std::string::npos ? "" : key.substr(sep + 1);
  if (name == "HKEY_LOCAL_MACHINE" || name == "HKLM") {
    root = HKEY_LOCAL_MACHINE;
  } else if (name == "HKEY_CURRENT_USER" || name == "HKCU") {
    root = HKEY_CURRENT_USER;
  } else if (name == "HKEY_CLASSES_ROOT" || name == "HKCR") {
    root = HKEY_CLASSES_ROOT;
  } else if (name == "HKEY_USERS" || name == "HKU") {
    root = HKEY_USERS;
  } else if (name == "HKEY_CURRENT_CONFIG" || name == "HKCC") {
    root = HKEY_CURRENT_CONFIG;
  } else {
    return false;
  }
  return true;
}

std::string ValueName(const std::string& name) {
  return name == "@" ? std::string() : name;
}

bool ParseBinary(const std::string& text, std::vector<BYTE>& data) {
  std::string digits;
  for (char c : text) {
    if (c == ',' || c == ' ')
      continue;
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      return false;
    digits += c;
  }
  if (digits.size() % 2 != 0)
    return false;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    data.push_back(static_cast<BYTE>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  return true;
}

int Fail(const char* what, LONG code) {
  std::fprintf(stderr, "regtool: %s (error %ld; store %s)\n", what, static_cast<long>(code),
               os::RegistryStorePath().c_str());
  return 1;
}

int Set(HKEY root, const std::string& subKey, const std::string& name, const std::string& value,
        const std::string& type) {
  std::vector<BYTE> data;
  DWORD regType = REG_SZ;
  if (type == "sz" || type == "expand_sz") {
    regType = type == "sz" ? REG_SZ : REG_EXPAND_SZ;
    data.assign(value.begin(), value.end());
    data.push_back(0);
  } else if (type == "dword") {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(value.c_str(), &end, 0);
    if (value.empty() || *end != '\0' || v > 0xFFFFFFFFull) {
      std::fprintf(stderr, "regtool: not a dword: %s\n", value.c_str());
      return 2;
    }
    regType = REG_DWORD;
    for (int i = 0; i < 4; ++i)
      data.push_back(static_cast<BYTE>(v >> (8 * i)));
  } else if (type == "binary") {
    regType = REG_BINARY;
    if (!ParseBinary(value, data)) {
      std::fprintf(stderr, "regtool: not hex bytes: %s\n", value.c_str());
      return 2;
    }
  } else {
    return Usage();
  }
  HKEY key = nullptr;
  if (const LONG r = RegCreateKeyExA(root, subKey.c_str(), KEY_ALL_ACCESS, &key, nullptr)) {
    return Fail("cannot create the key", r);
  }
  const LONG r = RegSetValueExA(key, ValueName(name).c_str(), 0, regType, data.data(),
                                static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 0 : Fail("cannot set the value", r);
}

int Get(HKEY root, const std::string& subKey, const std::string& name) {
  HKEY key = nullptr;
  if (const LONG r = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key)) {
    return Fail("no such key", r);
  }
  DWORD type = 0, size = 0;
  LONG r = RegQueryValueExA(key, ValueName(name).c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size);
  if (r == ERROR_SUCCESS && size > 0) {
    r = RegQueryValueExA(key, ValueName(name).c_str(), nullptr, &type, data.data(), &size);
  }
  RegCloseKey(key);
  if (r != ERROR_SUCCESS)
    return Fail("no such value", r);
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    std::string text(data.begin(), data.end());
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    std::printf("%s\n", text.c_str());
  } else if (type == REG_DWORD && size == 4) {
    std::printf("%lu\n", static_cast<unsigned long>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                                    (static_cast<DWORD>(data[3]) << 24)));
  } else {
    for (std::size_t i = 0; i < data.size(); ++i)
      std::printf(i ? ",%02x" : "%02x", data[i]);
    std::printf("\n");
  }
  return 0;
}

int Delete(HKEY root, const std::string& subKey, const std::string* name) {
  if (name == nullptr) {
    const LONG r = RegDeleteKeyA(root, subKey.c_str());
    return r == ERROR_SUCCESS ? 0 : Fail("cannot delete the key", r);
  }
  HKEY key = nullptr;
  if (const LONG r = RegOpenKeyExA(root, subKey.c_str(), 0, KEY_ALL_ACCESS, &key)) {
    return Fail("cannot open the key", r);
  }
  const LONG r = RegDeleteValueA(key, ValueName(*name).c_str());
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? 0 : Fail("cannot delete the value", r);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string type = "sz";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--type" && i + 1 < args.size()) {
      type = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                 args.begin() + static_cast<std::ptrdiff_t>(i + 2));
      break;
    }
  }
  if (args.empty())
    return Usage();
  if (args[0] == "path" && args.size() == 1) {
    std::printf("%s\n", os::RegistryStorePath().c_str());
    return 0;
  }
  if (args.size() < 2)
    return Usage();
  HKEY root = nullptr;
  std::string subKey;
  if (!SplitRoot(args[1], root, subKey)) {
    std::fprintf(stderr, "regtool: unknown root in %s\n", args[1].c_str());
    return 2;
  }
  if (args[0] == "set" && args.size() == 4)
    return Set(root, subKey, args[2], args[3], type);
  if (args[0] == "get" && args.size() == 3)
    return Get(root, subKey, args[2]);
  if (args[0] == "delete" && (args.size() == 2 || args.size() == 3)) {
    return Delete(root, subKey, args.size() == 3 ? &args[2] : nullptr);
  }
  return Usage();
}
