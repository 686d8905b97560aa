// The package this test executable carries is the same zip of skin/ that the installer carries.
#include <gtest/gtest.h>

#include "src/CConfigure/CConfigure.h"
#include "src/CConfigure/CDeployment.h"
#include "src/CConfigure/PackageConfigSource.h"
#include "src/Common/StartupRules.h"
#include "src/Package/EmbeddedPackage.h"

namespace {

TEST(ShippedPackageTest, OpensInPlaceAndAsCopy) {
  // Both ways of opening are checked, and the copy flag is streamed into the assertion so a
  // failure says which way broke.
  for (bool copy : {false, true}) {
    PackageHandle pkg = openEmbeddedPackage(nullptr, copy);
    ASSERT_TRUE(pkg) << copy;
    auto folder = findPackageEntry(pkg, "configure/", true);
    // The lookup ignores case and takes a backslash as the separator, so this finds the entry the
    // package stores with a forward slash.
    auto file = findPackageEntry(pkg, "configure\\configure.xml", true);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(file);
    EXPECT_EQ(folder->size, 0u);
    // A folder entry has size 0 and must come before its files in directory order.
    EXPECT_LT(folder->index, file->index);
    // The buffer is sized from the entry, so the read can fill it exactly; the check only requires
    // that the read is not an error.
    std::string xml(file->size, '\0');
    EXPECT_NE(readPackageEntry(pkg, file->index, xml.data(), xml.size()), PackageReadResult::Error);
    // The configuration starts with the three-byte byte-order mark, which downloaderIdText skips
    // unseen.
    EXPECT_EQ(xml.substr(0, 3), "\xEF\xBB\xBF");
    // The frame class name carries the Downloader_id text of this package, 512, which also appears
    // on the next test's Downloader_id check.
    EXPECT_EQ(frameClassNameFromPackage(pkg.get()), "BM_UI_Frame_512");
    closePackage(pkg);
    // closePackage empties the handle, so it must test false afterwards.
    EXPECT_FALSE(pkg);
  }
}

TEST(ShippedPackageTest, ConfigurationHasTheShippedValues) {
  PackageHandle pkg = openEmbeddedPackage(nullptr, false);
  // The labels are read from the package once and fed to both loads below.
  PackageConfigSource labels = PackageConfigSource::fromPackage(pkg.get());
  CConfigure c;
  c.loadUiConfig(labels);
  EXPECT_EQ(c.Downloader_id, 512);
  EXPECT_EQ(c.Site_id, 412);
  EXPECT_EQ(c.Language_id, 1033);
  EXPECT_EQ(c.NeedStart_flag, 1);
  EXPECT_EQ(c.admin_flag, 1);
  EXPECT_EQ(c.MainPid, 8740);
  EXPECT_EQ(c.theme_color, 0xFF8372FFu);
  EXPECT_EQ(c.Software_name, "Orvanta Screen Recorder");
  EXPECT_EQ(c.Language_str.size(), 16u);
  EXPECT_EQ(c.Language_str.front(), "en");
  EXPECT_EQ(c.Language_str.back(), "hi");
  EXPECT_TRUE(c.ForbidCountries.empty());
  EXPECT_EQ(c.PrivacyUrl.rfind("https://www.example.com/", 0), 0u);
  EXPECT_EQ(c.LicenseUrl.rfind("https://www.example.com/", 0), 0u);
  EXPECT_EQ(c.Software_version, "");  // not a window-start key

  // loadFromFile fills the download fields and Software_version, which loadUiConfig left empty.
  c.loadFromFile(labels);
  const std::string url = "https://www.example.com/downloads/OrvantaScreenRecorder_setup.exe";
  EXPECT_EQ(c.Download_url, url);
  EXPECT_EQ(c.Extra_download_url, url);
  EXPECT_FALSE(isCdnUrl(url));
  // The list keeps both URLs even though they are the same string.
  EXPECT_EQ(c.directUrls, (std::vector<std::string>{url, url}));
  EXPECT_EQ(c.Software_version, "1.0.0.0");
  EXPECT_EQ(c.Process_name, "OrvantaScreenRecorder.exe");
  EXPECT_EQ(c.Filesize, 0);
  EXPECT_EQ(c.Md5, "");
  EXPECT_EQ(c.loadSource, 2);
}

TEST(ShippedPackageTest, DeploymentDataIsInThePackage) {
  PackageHandle pkg = openEmbeddedPackage(nullptr, false);
  CDeployment d = CDeployment::fromPackage(pkg.get());
  // Only the scheme of the service URL and the length of the secret are checked, never their
  // values.
  EXPECT_EQ(d.serviceUrl("update").rfind("https://", 0), 0u);
  EXPECT_EQ(d.secret("content_salt").size(), 16u);
}

}  // namespace
