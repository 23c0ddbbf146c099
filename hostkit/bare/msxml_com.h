// What a program that calls MSXML 6 itself needs beside MinGW's headers, which name no class
// for MSXML 6: the class and interface ids and a BSTR freed on scope exit.
#pragma once

#include <msxml2.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <string>

#include "Ref.h"

namespace bare {

// {88D96A05-F192-11D4-A65F-0040963251E5}, MSXML 6's document.
inline constexpr CLSID kClsidDomDocument60 = {
    0x88D96A05, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {88D96A07-F192-11D4-A65F-0040963251E5}, MSXML 6's schema cache.
inline constexpr CLSID kClsidSchemaCache60 = {
    0x88D96A07, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
// {2933BF95-7B36-11D2-B20E-00C04F983E60}, the document interface with setProperty, schemas
// and validate.
inline constexpr IID kIidDomDocument2 = {
    0x2933BF95, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
// {373984C8-B845-449B-91E7-45AC83036ADE}, the schema collection.
inline constexpr IID kIidSchemaCollection = {
    0x373984C8, 0xB845, 0x449B, {0x91, 0xE7, 0x45, 0xAC, 0x83, 0x03, 0x6A, 0xDE}};

struct Bstr {
  BSTR b = nullptr;
  Bstr() = default;
  explicit Bstr(const std::wstring& text)
      : b(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
};

}  // namespace bare
