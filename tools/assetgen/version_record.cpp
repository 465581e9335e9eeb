#include "tools/assetgen/version_record.h"

#include "tools/assetgen/byte_writer.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace kelmoth::assetgen {
namespace {

enum class ValueType : std::uint16_t { Binary = 0, Text = 1 };

struct Entry {
    std::string_view key;
    std::string_view text;
};

// Italian (0x0410), Unicode (code page 1200).
constexpr std::string_view kStringTableKey = "041004B0";
constexpr std::uint16_t kLanguage = 0x0410;
constexpr std::uint16_t kCodePage = 0x04B0;
// The holder named in the copyright line as in --version; the record keeps
// its fixed size (no empty private or special build entries).
constexpr Entry kEntries[] = {
    {"Comments", "Zarvane"},
    {"CompanyName", "Zarvane"},
    {"FileDescription", "Zarvane"},
    {"FileVersion", "1.00"},
    {"InternalName", "Kelmoth"},
    {"LegalCopyright", "Copyright (c) 2026 The Zarvane authors (MIT)"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "Kelmoth.exe"},
    {"ProductName", "Zarvane"},
    {"ProductVersion", "1.00"},
};

void put_utf16z(ByteWriter& out, std::string_view text) {
    for (char c : text) out.u16(static_cast<unsigned char>(c));
    out.u16(0);
}

// One node: length, value length, type, key, value, children; each part
// starts on a 4-byte boundary; the length counts up to the end of the last
// part, before any padding that follows.
std::vector<std::uint8_t> node(std::string_view key, ValueType type, std::uint16_t value_length,
                               const std::vector<std::uint8_t>& value,
                               const std::vector<std::vector<std::uint8_t>>& children) {
    ByteWriter out;
    out.u16(0);
    out.u16(value_length);
    out.u16(static_cast<std::uint32_t>(type));
    put_utf16z(out, key);
    if (!value.empty()) {
        out.pad_to(4);
        out.append(value);
    }
    for (const auto& child : children) {
        out.pad_to(4);
        out.append(child);
    }
    out.patch_u16(0, static_cast<std::uint32_t>(out.size()));
    out.pad_to(4);
    return out.take();
}

std::vector<std::uint8_t> fixed_file_info() {
    ByteWriter out;
    out.u32(0xFEEF04BDU);  // signature
    out.u32(0x00010000U);  // structure version
    for (int i = 0; i < 2; ++i) {
        out.u32(0x00010000U);  // 1.0 ...
        out.u32(0x00000000U);  // ... .0.0
    }
    out.u32(0x3F);  // flags mask
    out.u32(0);     // flags
    out.u32(0x4);   // 32-bit Windows
    out.u32(0x1);   // application
    out.u32(0);     // subtype
    out.u32(0);     // date
    out.u32(0);
    return out.take();
}

std::vector<std::uint8_t> string_entry(const Entry& e) {
    ByteWriter value;
    put_utf16z(value, e.text);
    return node(e.key, ValueType::Text, static_cast<std::uint16_t>(e.text.size() + 1), value.take(), {});
}

}  // namespace

std::vector<std::uint8_t> version_record_bytes() {
    std::vector<std::vector<std::uint8_t>> strings;
    for (const Entry& e : kEntries) strings.push_back(string_entry(e));
    const auto table = node(kStringTableKey, ValueType::Text, 0, {}, strings);
    const auto string_info = node("StringFileInfo", ValueType::Text, 0, {}, {table});

    ByteWriter translation;
    translation.u16(kLanguage);
    translation.u16(kCodePage);
    const auto var = node("Translation", ValueType::Binary, 4, translation.take(), {});
    const auto var_info = node("VarFileInfo", ValueType::Text, 0, {}, {var});

    const auto fixed = fixed_file_info();
    auto record = node("VS_VERSION_INFO", ValueType::Binary, static_cast<std::uint16_t>(fixed.size()), fixed,
                       {string_info, var_info});
    if (record.size() != kVersionRecordSize) {
        throw std::logic_error("version record is " + std::to_string(record.size()) + " bytes");
    }
    return record;
}

}  // namespace kelmoth::assetgen
