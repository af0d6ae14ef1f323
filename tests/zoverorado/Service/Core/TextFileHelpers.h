// Test helpers: temporary text files of 16-bit or 8-bit characters.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "Service/Core/DString.h"

/// A fixture with a temporary directory of its own, removed afterwards.
class TTempTextFiles : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Dir = std::filesystem::temp_directory_path() /
          ("zvtext_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  /// Writes Text as UTF-16LE, after the byte-order mark FF FE when Bom.
  void WriteUtf16(const char* Leaf, const std::u16string& Text, bool Bom = true) const
  {
    std::ofstream f(Dir / Leaf, std::ios::binary);
    if (Bom)
      f.write("\xFF\xFE", 2);
    for (char16_t c : Text) {
      const char b[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
      f.write(b, 2);
    }
  }
  /// Writes the bytes as they are.
  void WriteBytes(const char* Leaf, const std::string& Bytes) const
  {
    std::ofstream f(Dir / Leaf, std::ios::binary);
    f.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  }
  /// The directory with its trailing separator, as the readers take it.
  TString Path() const { return TString((Dir.string() + "/").c_str()); }

  std::filesystem::path Dir;
};
