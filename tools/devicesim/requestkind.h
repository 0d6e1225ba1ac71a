#pragma once
// Recognises the two requests a device acts on. The program's decoder deliberately ignores
// requests, so devices need their own, stricter look: the magic at offset 0, then the letter.

#include <cstddef>
#include <cstdint>

namespace zendrika::devicesim {

enum class RequestKind
{
    None,
    Search,
    Set
};

RequestKind ClassifyRequest(const std::uint8_t *data, std::size_t size);

} // namespace zendrika::devicesim
