// SPDX-License-Identifier: GPL-3.0-or-later
// The password file: its first line, a byte-order mark and the line end
// removed; a file larger than any password file is refused at once, and a
// refusal never repeats what the file holds.
#include "app/options.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QString path = fuzzsupport::WorkFolder() + QStringLiteral("/password");
    fuzzsupport::WriteFile(path, bytes);
    const tess::app::PasswordFile file = tess::app::ReadPasswordFile(path);

    if (bytes.size() > 64 * 1024) {
        FUZZ_REQUIRE(!file.password && !file.problem.isEmpty());
        FUZZ_REQUIRE(!file.problem.contains(QStringLiteral("\n")));
        return 0;
    }
    FUZZ_REQUIRE(file.password && file.problem.isEmpty());
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.startsWith("\xEF\xBB\xBF"))
        line = line.mid(3);
    while (line.endsWith('\r'))
        line.chop(1);
    FUZZ_REQUIRE(*file.password == QString::fromUtf8(line));
    FUZZ_REQUIRE(!file.password->contains(u'\n') && !file.password->endsWith(u'\r'));
    return 0;
}
