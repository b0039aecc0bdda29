// A fresh temporary directory that becomes the working directory for the
// life of the object; the previous one is restored and the tree removed.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();
  TempWorkDir(const TempWorkDir&) = delete;
  TempWorkDir& operator=(const TempWorkDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (binary, exactly these bytes) relative to the directory.
  void Write(const std::string& name, const std::string& contents) const;
  std::string Read(const std::string& name) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace testing_support
