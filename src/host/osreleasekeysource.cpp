/*
 * Answers registry-style lookups from an os-release file and the kernel's names. OpenKey loads the
 * file on first use through Release and selects which set of names ReadString serves. ReadString
 * works from that cached file and gives empty text while no key is open or the name is unknown to
 * the open key.
 */
#include "host/osreleasekeysource.h"

#include <sys/utsname.h>
#include <utility>

namespace zendrika {

std::vector<std::string> OsReleaseKeySource::DefaultReleaseFiles()
{
    return {"/etc/os-release", "/usr/lib/os-release"};
}

OsReleaseKeySource::Kernel OsReleaseKeySource::RunningKernel()
{
    struct utsname names = {};
    if (::uname(&names) != 0)
        return {};
    return {names.sysname, names.release};
}

OsReleaseKeySource::OsReleaseKeySource(std::vector<std::string> releaseFiles, Kernel kernel)
    : m_releaseFiles(std::move(releaseFiles)), m_kernel(std::move(kernel))
{}

const OsReleaseFile *OsReleaseKeySource::Release()
{
    // Marked as loaded before the search, so a search that finds nothing is remembered too and
    // later calls do not touch the files again.
    if (!m_releaseLoaded) {
        m_releaseLoaded = true;
        for (const std::string &path : m_releaseFiles) {
            m_release = OsReleaseFile::Read(path);
            if (m_release)
                break;
        }
    }
    return m_release ? &*m_release : nullptr;
}

bool OsReleaseKeySource::OpenKey(const std::string &path)
{
    // Cleared first, so that a failed open leaves no key selected, even when another was open
    // before.
    m_opened = OpenedKey::None;
    if (path != NtVersionKey && path != LegacyVersionKey)
        return false;
    if (Release() == nullptr)
        return false;
    m_opened = path == NtVersionKey ? OpenedKey::NtVersion : OpenedKey::LegacyVersion;
    return true;
}

namespace {
// os-release documents "Linux" as what an absent NAME means.
std::string ProductName(const OsReleaseFile &release)
{
    std::string name = release.Value("NAME");
    return name.empty() ? std::string("Linux") : name;
}
} // namespace

std::string OsReleaseKeySource::ReadString(const std::string &name)
{
    if (m_opened == OpenedKey::None || !m_release)
        return {};
    const OsReleaseFile &release = *m_release;
    if (m_opened == OpenedKey::NtVersion) {
        if (name == "ProductName")
            return ProductName(release);
        if (name == "CurrentVersion")
            return release.Value("VERSION_ID");
        // The service pack's place carries the kernel, which thus becomes the second line of the
        // result.
        if (name == "CSDVersion")
            return KernelText();
        return {};
    }
    if (name == "ProductName") {
        std::string pretty = release.Value("PRETTY_NAME");
        return pretty.empty() ? ProductName(release) : pretty;
    }
    if (name == "VersionNumber")
        return KernelText();
    return {};
}

void OsReleaseKeySource::CloseKey()
{
    m_opened = OpenedKey::None;
}

std::string OsReleaseKeySource::KernelText() const
{
    // The space is added only between two non-empty parts, so a missing release gives "Linux"
    // without a trailing blank, and two empty names give empty text.
    if (m_kernel.name.empty() || m_kernel.release.empty())
        return m_kernel.name + m_kernel.release;
    return m_kernel.name + " " + m_kernel.release;
}

} // namespace zendrika
