#pragma once
// Text values in the registry. Windows: the registry itself (32-bit view of the local machine,
// as the installer is a 32-bit program). Linux: a file-backed store, one file per value, under a
// folder that can be chosen. Names and texts are UTF-8.
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser };

// The value's text; nothing when the key or value is missing or the value is not text.
std::optional<std::string> readRegistryText(RegistryRoot root, const std::string& subkey,
                                            const std::string& name);
// Creates the key when needed; false when it cannot be written.
bool writeRegistryText(RegistryRoot root, const std::string& subkey, const std::string& name,
                       const std::string& text);

// Whether the key exists and can be opened for every kind of access (reading, writing,
// creating subkeys).
bool registryKeyOpens(RegistryRoot root, const std::string& subkey);

// The strings of a multi-string value (REG_MULTI_SZ); nothing when missing or of another type.
std::optional<std::vector<std::string>> readRegistryMultiText(RegistryRoot root,
                                                              const std::string& subkey,
                                                              const std::string& name);
// Writes text as REG_SZ whose stored length is exactly the text's UTF-16 length, without a
// terminating zero (a format that other programs read back as it is).
bool writeRegistryTextUnterminated(RegistryRoot root, const std::string& subkey,
                                   const std::string& name, const std::string& text);
// Writes a multi-string value (tests use it to prepare the pending-rename list).
bool writeRegistryMultiText(RegistryRoot root, const std::string& subkey, const std::string& name,
                            const std::vector<std::string>& strings);

// For the life of the object both roots point at a fresh, empty place of their own (tests: a
// fresh machine per test rather than whatever earlier tests left). Windows: the predefined keys
// are overridden for this process; Linux: the store moves to a new temporary folder.
class RegistryRedirect {
public:
  RegistryRedirect();
  ~RegistryRedirect();
  RegistryRedirect(const RegistryRedirect&) = delete;
  RegistryRedirect& operator=(const RegistryRedirect&) = delete;
  bool active() const { return active_; }

private:
  bool active_ = false;
  std::string place_;
};

}  // namespace platform
