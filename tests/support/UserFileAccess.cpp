/*
 * Takes the calling thread's power to bypass file permissions away in the constructor and restores
 * it in the destructor, through the kernel's capability calls. The static helpers change a file's
 * owner and mode.
 */
#include "support/UserFileAccess.h"

#include <QFile>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr uid_t kNobody = 65534;

bool capabilities(__user_cap_data_struct (&data)[2])
{
    // Version 3 spreads the capability sets over two 32-bit elements, hence the array of two;
    // process id 0 means the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    return ::syscall(SYS_capset, &header, data) == 0;
}

// The powers over files that a user who is not root lacks.
constexpr uint32_t kFilePowers = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
}

UserFileAccess::UserFileAccess()
{
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data))
        return;
    m_effective[0] = data[0].effective;
    m_effective[1] = data[1].effective;
    // Nothing to drop: permissions already apply, and m_changed stays false so the destructor
    // restores nothing.
    if ((data[0].effective & kFilePowers) == 0) {
        m_active = true;
        return;
    }
    // Only the effective set is cleared. The permitted set keeps the powers, without which the
    // destructor could not raise them again.
    data[0].effective &= ~kFilePowers;
    m_changed = setCapabilities(data);
    m_active = m_changed;
}

UserFileAccess::~UserFileAccess()
{
    if (!m_changed)
        return;
    __user_cap_data_struct data[2] = {};
    if (!capabilities(data))
        return;
    data[0].effective = m_effective[0];
    data[1].effective = m_effective[1];
    setCapabilities(data);
}

bool UserFileAccess::makeForeign(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() == 0 && ::lchown(name.constData(), kNobody, kNobody) != 0)
        return false;
    return ::chmod(name.constData(), 0) == 0;
}

bool UserFileAccess::makeOwn(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::geteuid() == 0 && ::lchown(name.constData(), ::geteuid(), ::getegid()) != 0)
        return false;
    return ::chmod(name.constData(), S_IRUSR | S_IWUSR) == 0;
}
