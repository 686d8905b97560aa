// The firewall authorization through Wine's firewall objects, and the COM state it leaves.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include "platform/Files.h"
#include "platform/Firewall.h"

namespace {

TEST(FirewallTest, AuthorizesOwnExecutableAndLeavesComAsItFoundIt) {
  // On a thread without COM it sets COM up and takes it down again.
  EXPECT_EQ(platform::AuthorizeInFirewall(platform::ownModulePath()), 0);
  HRESULT fresh = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(fresh, S_OK);  // S_FALSE would mean a set-up was left behind
  CoUninitialize();
}

TEST(FirewallTest, RunsInAMultiThreadedApartmentWithoutEndingIt) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(platform::AuthorizeInFirewall(platform::ownModulePath()), 0);
  // Still initialised, in the same mode: one more set-up only counts up.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  CoUninitialize();
  CoUninitialize();
}

}  // namespace
