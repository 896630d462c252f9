#pragma once
// A module the program loads on first use that cannot serve it is an error naming the module and
// why, not a crash: a table of such modules, shared by the tests of each module.

#include "platform/rtl/exceptions.h"
#include "tools/build_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::testing_support {

// AFileName: the module's own file name; AEntry: its entry's name; AOlder, AOther: the build's
// keys of test modules with the entry of an older build and of another interface; ALoad(path)
// loads a module and throws TError, whose message starts with APrefix.arg(path).
template <class TError, class TLoad>
void ExpectModuleLoadErrors(const char* AFileName, const char* AEntry, const char* AOlder,
                            const char* AOther, const QString& APrefix, TLoad ALoad) {
  QTemporaryDir dir;
  const String notALibrary = dir.filePath(QString::fromLatin1(AFileName));
  QFile file(notALibrary);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(256, 'x'));
  file.close();
  const struct {
    const char* name;
    String path;
    const char* reason;
  } cases[] = {
      {"missing", dir.filePath(QStringLiteral("missing.so")), "No such file"},
      {"not a library", notALibrary, "invalid ELF header"},
      {"no entry", QStringLiteral("libm.so.6"), AEntry},
      // A program still running while its modules were rebuilt would call through tables of
      // another layout.
      {"entry of an older build", build::Path(AOlder),
       "built for another version of the program (interface 0, not "},
      {"another interface", build::Path(AOther), "built for another version of the program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ALoad(c.path);
      ADD_FAILURE() << "loaded";
    } catch (const TError& e) {
      const String prefix = APrefix.arg(c.path);
      EXPECT_TRUE(e.Message().startsWith(prefix)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.reason))) << e.Message().toStdString();
    }
  }
}

}  // namespace orv::testing_support
