#pragma once

#include <cstddef>
#include <string_view>

namespace quilvane {

// The names both ends of the simulator link agree on, whatever carries it.

// The primary window class of the interface module.
inline constexpr std::string_view kPrimaryWindowClass = "UIPCMAIN";

// The simulator's own window class, which a network client presents.
inline constexpr std::string_view kFallbackWindowClass = "FS98MAIN";

// The window message that hands a request buffer over.
inline constexpr std::string_view kLinkMessageName = "FSASMLIB:IPC";

// The longest buffer name either end accepts.
inline constexpr std::size_t kMaxMappingNameLength = 64;

// True for a buffer name the client makes: "FSASMLIB:IPC:" + upper-case hex process
// id + ":" + try counter. A server opens a shared object by whatever name a message
// carries, so it checks the name first: nothing outside the link's own names
// (another namespace, a path, some other program's object) is ever opened.
bool IsValidMappingName(std::string_view name);

}  // namespace quilvane
