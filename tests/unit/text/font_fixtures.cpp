#include "font_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "text/embedded_fonts.h"

namespace text_test {
namespace {

void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void put32(Bytes& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

void set32(Bytes& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

uint32_t get32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

Bytes utf16be(const std::u16string& text) {
  Bytes out;
  for (char16_t unit : text) put16(out, unit);
  return out;
}

}  // namespace

NameRecord windows_name(uint16_t name_id, const std::u16string& text, uint16_t language) {
  return {3, 1, language, name_id, utf16be(text)};
}

NameRecord unicode_name(uint16_t name_id, const std::u16string& text) {
  return {0, 3, 0, name_id, utf16be(text)};
}

NameRecord mac_name(uint16_t name_id, const std::string& bytes) {
  return {1, 0, 0, name_id, Bytes(bytes.begin(), bytes.end())};
}

Bytes name_table(const std::vector<NameRecord>& records) {
  Bytes out;
  put16(out, 0);
  put16(out, static_cast<uint32_t>(records.size()));
  put16(out, static_cast<uint32_t>(6 + 12 * records.size()));
  Bytes strings;
  for (const NameRecord& r : records) {
    put16(out, r.platform);
    put16(out, r.encoding);
    put16(out, r.language);
    put16(out, r.name_id);
    put16(out, static_cast<uint32_t>(r.string.size()));
    put16(out, static_cast<uint32_t>(strings.size()));
    strings.insert(strings.end(), r.string.begin(), r.string.end());
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

Bytes embedded_file(int catalogue_index) {
  const text::FontEntry& entry = text::embedded_fonts().at(catalogue_index - 1);
  return Bytes(entry.embedded_data, entry.embedded_data + entry.embedded_size);
}

Face embedded_face(int catalogue_index) {
  const Bytes file = embedded_file(catalogue_index);
  const unsigned count = file[4] << 8 | file[5];
  Face face;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* record = file.data() + 12 + 16 * i;
    const uint32_t offset = get32(record + 8), length = get32(record + 12);
    face.emplace_back(std::string(reinterpret_cast<const char*>(record), 4),
                      Bytes(file.begin() + offset, file.begin() + offset + length));
  }
  return face;
}

Face renamed(Face face, const std::vector<NameRecord>& records) {
  for (auto& table : face) {
    if (table.first == "name") table.second = name_table(records);
  }
  return face;
}

Face named_face(const std::u16string& family, const std::u16string& style) {
  return renamed(embedded_face(5), {windows_name(1, family), windows_name(2, style)});
}

Bytes font_file(const std::vector<Face>& faces) {
  Bytes out;
  const bool collection = faces.size() != 1;
  if (collection) {
    out = {'t', 't', 'c', 'f'};
    put32(out, 0x00010000);
    put32(out, static_cast<uint32_t>(faces.size()));
    for (size_t k = 0; k < faces.size(); ++k) put32(out, 0);
  }
  for (size_t k = 0; k < faces.size(); ++k) {
    const Face& face = faces[k];
    while (out.size() % 4) out.push_back(0);
    const size_t start = out.size();
    if (collection) set32(out, 12 + 4 * k, static_cast<uint32_t>(start));
    put32(out, 0x00010000);
    put16(out, static_cast<uint32_t>(face.size()));
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    const size_t directory = out.size();
    out.resize(out.size() + 16 * face.size(), 0);
    for (size_t i = 0; i < face.size(); ++i) {
      while (out.size() % 4) out.push_back(0);
      unsigned char* record = out.data() + directory + 16 * i;
      std::memcpy(record, face[i].first.data(), 4);
      set32(out, directory + 16 * i + 8, static_cast<uint32_t>(out.size()));
      set32(out, directory + 16 * i + 12, static_cast<uint32_t>(face[i].second.size()));
      out.insert(out.end(), face[i].second.begin(), face[i].second.end());
    }
  }
  return out;
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tv-text-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::write(const std::string& relative, const Bytes& bytes) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

}  // namespace text_test
