// Text from scripts and databases through the BCD, time-stamp and connection-string readers.
// The first byte picks the reader; the rest is the input as UTF-8.

#include "platform/data/connectionstring.h"
#include "platform/data/db.h"
#include "platform/data/fmtbcd.h"
#include "platform/data/sqltimst.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 4;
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
          MapConnectionString(text);
        } catch (const EDatabaseError&) {
          // Malformed strings and unknown providers are refused with a message.
        }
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
