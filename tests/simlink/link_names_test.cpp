#include "simlink/link_names.h"

#include <gtest/gtest.h>

#include <string>

namespace quilvane {
namespace {

TEST(LinkNames, TheClientsOwnBufferNamesPass) {
  EXPECT_TRUE(IsValidMappingName("FSASMLIB:IPC:1A2B:1"));
  EXPECT_TRUE(IsValidMappingName("FSASMLIB:IPC:0:1"));
  EXPECT_TRUE(IsValidMappingName("FSASMLIB:IPC:FFFFFFFF:12"));
}

TEST(LinkNames, NamesThatCouldReachOtherObjectsAreRefused) {
  // Another namespace of the same object manager, or a path of any kind.
  EXPECT_FALSE(IsValidMappingName("Local\\FSASMLIB:IPC:1A2B:1"));
  EXPECT_FALSE(IsValidMappingName("Global\\FSASMLIB:IPC:1A2B:1"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1A2B:1\\x"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1A2B:1/../../x"));
  EXPECT_FALSE(IsValidMappingName("../FSASMLIB:IPC:1:1"));
  // Not of the client's making: lower-case or overlong ids, missing parts, other programs' names.
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1a2b:1"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:123456789:1"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1A2B:"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC::1"));
  EXPECT_FALSE(IsValidMappingName("FSASMLIB:IPC:1A2B"));
  EXPECT_FALSE(IsValidMappingName("SomeOtherProgram:Shared"));
  EXPECT_FALSE(IsValidMappingName(""));
  EXPECT_FALSE(IsValidMappingName(std::string("FSASMLIB:IPC:1A2B:") + std::string(kMaxMappingNameLength, '1')));
}

}  // namespace
}  // namespace quilvane
