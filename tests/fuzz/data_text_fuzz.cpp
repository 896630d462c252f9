// Text from scripts and databases through the BCD, time-stamp and connection-string readers (and
// the check of what an ODBC connection without consent may hand the driver manager),
// the reader of the date texts stores hold, and the trimming of comments after a statement.
// The first byte picks the reader; the rest is the input as UTF-8.

#include "platform/data/connectionstring.h"
#include "platform/data/db.h"
#include "platform/data/fmtbcd.h"
#include "platform/data/odbc_drivers.h"
#include "platform/data/sqlcatalog.h"
#include "platform/data/sqltimst.h"
#include "platform/data/sqlvalues.h"
#include "platform/rtl/native_code.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 6;
  const String text =
      String::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  try {
    switch (mode) {
      case 0: {
        TBcd bcd;
        if (!TryStrToBcd(text, bcd)) break;
        // What the writer gives, the reader takes back to the same value.
        if (BcdCompare(StrToBcd(BcdToStr(bcd)), bcd) != 0) std::abort();
        TBcd sum, product, quotient;
        BcdAdd(bcd, bcd, sum);
        BcdSubtract(sum, bcd, sum);
        // Exact while doubling needs no more than the record's 64 digits.
        if (bcd.Precision < 64 && BcdCompare(sum, bcd) != 0) std::abort();
        BcdMultiply(bcd, bcd, product);
        BcdDivide(product, StrToBcd(QStringLiteral("7")), quotient);
        RoundAt(text, 3);
        BcdToStrF(bcd, ffNumber, 18, 4);
        // With the precision of all its digits the general format keeps the value.
        if (bcd.Precision <= 32 &&
            BcdCompare(StrToBcd(BcdToStrF(bcd, ffGeneral, 32, 4)), bcd) != 0)
          std::abort();
        BcdToStrF(bcd, ffExponent, 32, 4);
        break;
      }
      case 1: {
        TSQLTimeStamp stamp;
        if (!TryStrToSQLTimeStamp(text, stamp)) break;
        CheckSqlTimeStamp(stamp);
        const String sql = SQLTimeStampToStr(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), stamp);
        if (StrToSQLTimeStamp(sql) != stamp) std::abort();
        break;
      }
      case 2: {
        TSQLTimeStampOffset stamp;
        if (TryStrToSQLTimeStampOffset(text, stamp)) CheckSqlTimeStampOffset(stamp);
        break;
      }
      case 3: {
        try {
          // The last pair read is found again by its key (a later key wins).
          const auto pairs = ReadConnectionString(text);
          if (!pairs.empty() &&
              ConnectionStringValue(pairs, pairs.back().first) != pairs.back().second)
            std::abort();
          const TSqlConnectionSettings settings = MapConnectionString(text);
          if (settings.DriverName == QLatin1String("QODBC")) {
            // Without consent a text the manager gets holds only the keys of a plain
            // connection, or is refused with a message.
            TNativeCodeScope refused(false);
            try {
              SystemDriverConnectionText(settings.OdbcAttributes, settings.UserName,
                                         settings.Password, TOdbcFiles());
            } catch (const Exception&) {
            }
          }
        } catch (const EDatabaseError&) {
          // Malformed strings and unknown providers are refused with a message.
        }
        break;
      }
      case 4: {
        // A date text read is written back as one that reads to the same moment.
        TDateTime moment, again;
        if (!TrySqlDateText(text, moment)) break;
        if (!TrySqlDateText(SqlDateText(moment), again) || again != moment) std::abort();
        break;
      }
      case 5: {
        // The statement part is a prefix of the text, and trimming it again changes nothing.
        const String statement = WithoutTrailingComments(text);
        if (!text.startsWith(statement) || WithoutTrailingComments(statement) != statement)
          std::abort();
        break;
      }
    }
  } catch (const EBcdOverflowException&) {
    // Doubling or squaring a 64-digit value may not fit.
  } catch (const EConvertError&) {
    // Years beyond 9999 after formatting cannot occur; anything else is a fault.
    std::abort();
  }
  return 0;
}
