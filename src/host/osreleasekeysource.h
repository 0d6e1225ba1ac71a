#pragma once
// The Linux key-value source for the operating-system lines: serves the two version keys from the
// os-release file and the running kernel's name. The newer key carries NAME and VERSION_ID; the
// older key, used by distributions without a VERSION_ID, carries PRETTY_NAME. Both keys exist
// exactly when a release file could be read. Main thread, at start-up; not shared.

#include <optional>
#include <string>
#include <vector>

#include "host/osidentity.h"
#include "host/osreleasefile.h"

namespace zendrika {

class OsReleaseKeySource final : public KeyValueSource
{
public:
    struct Kernel
    {
        std::string name;    // "Linux"
        std::string release; // "6.1.0-18-amd64"
    };

    // /etc/os-release, then /usr/lib/os-release: the order the file format prescribes.
    static std::vector<std::string> DefaultReleaseFiles();
    // The empty names when uname() fails.
    static Kernel RunningKernel();

    // The first release file that can be read is used; it is read at the first OpenKey.
    explicit OsReleaseKeySource(std::vector<std::string> releaseFiles = DefaultReleaseFiles(),
                                Kernel kernel = RunningKernel());

    bool OpenKey(const std::string &path) override;
    std::string ReadString(const std::string &name) override;
    void CloseKey() override;

private:
    enum class OpenedKey
    {
        None,
        NtVersion,
        LegacyVersion,
    };

    const OsReleaseFile *Release();
    std::string KernelText() const;

    std::vector<std::string> m_releaseFiles;
    Kernel m_kernel;
    bool m_releaseLoaded = false;
    std::optional<OsReleaseFile> m_release;
    OpenedKey m_opened = OpenedKey::None;
};

} // namespace zendrika
