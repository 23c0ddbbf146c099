#include "LeanHost.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace hostsim {
namespace {

std::int32_t* HeaderOf(void* buffer) {
  return reinterpret_cast<std::int32_t*>(static_cast<char*>(buffer) - sizeof(std::max_align_t));
}

}  // namespace

void* NewLeanBuffer(std::int32_t size) {
  auto* block = static_cast<std::int32_t*>(
      std::malloc(sizeof(std::max_align_t) + static_cast<std::size_t>(size)));
  if (block == nullptr) return nullptr;
  *block = size;
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void QP6_CALL LeanXml::ProcessXMLCommand(std::int32_t /*Reserved*/, const char* Request,
                                         std::int32_t Length, void** Answer) {
  if (Answer == nullptr) return;
  const std::string_view request = Request != nullptr && Length > 0
                                       ? std::string_view(Request, static_cast<std::size_t>(Length))
                                       : std::string_view();
  for (const auto& [key, answer] : answers_) {
    if (request.find(key) == std::string_view::npos) continue;
    *Answer = NewLeanBuffer(static_cast<std::int32_t>(answer.size()));
    if (*Answer != nullptr) std::memcpy(*Answer, answer.data(), answer.size());
    return;
  }
}

std::int32_t QP6_CALL LeanStream::Read(void* /*Buffer*/, std::int32_t /*Count*/) { return 0; }

std::int32_t QP6_CALL LeanStream::Write(const void* Buffer, std::int32_t Count) {
  if (Buffer == nullptr || Count <= 0) return 0;
  bytes.append(static_cast<const char*>(Buffer), static_cast<std::size_t>(Count));
  return Count;
}

std::int32_t QP6_CALL LeanStream::Seek(std::int32_t /*Offset*/, std::uint16_t /*Origin*/) {
  return static_cast<std::int32_t>(bytes.size());
}

void QP6_CALL LeanStream::SetSize(std::int32_t NewSize) {
  bytes.resize(static_cast<std::size_t>(NewSize < 0 ? 0 : NewSize));
}

std::int32_t QP6_CALL LeanHost::QueryInterface(const tGUID& IID, void** Obj) {
  if (IID == qp6::IID_iQP6XMLInterface) {
    xml_.AddRef();
    *Obj = &xml_;
    return QP6_S_OK;
  }
  return ScriptHost::QueryInterface(IID, Obj);
}

void QP6_CALL LeanHost::SetBufferSize(void** Handle, std::int32_t Size) {
  if (Handle == nullptr) return;
  if (*Handle != nullptr) std::free(HeaderOf(*Handle));
  *Handle = Size > 0 ? NewLeanBuffer(Size) : nullptr;
}

std::int32_t QP6_CALL LeanHost::GetBufferSize(void* Handle) {
  return Handle == nullptr ? 0 : *HeaderOf(Handle);
}

}  // namespace hostsim
