// Text from outside (files, scripts) through the run-time library's decoders, number and date
// readers and picture formats. The first byte picks the routine; the rest is the input.

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textcodec.h"

#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 5;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1),
                             static_cast<qsizetype>(size - 1));
  const TDecodedText decoded = DecodeText(bytes);
  const String& text = decoded.Text;
  try {
    switch (mode) {
      case 0: {
        // Bytes without a mark decode to well-formed text that UTF-8 carries unchanged.
        if (!decoded.HasBOM && DecodeText(EncodeText(text)).Text != text) std::abort();
        SplitLines(text);
        EncodeText(text, teWindows1252);
        EncodeText(text, teUTF16BE, true);
        break;
      }
      case 1: {
        double d;
        int32_t i;
        int64_t i64;
        Currency c;
        bool b;
        TDateTime t;
        TryStrToFloat(text, d);
        TryStrToInt(text, i);
        TryStrToInt64(text, i64);
        TryStrToCurr(text, c);
        TryStrToBool(text, b);
        TryStrToDate(text, t);
        TryStrToTime(text, t);
        if (TryStrToDateTime(text, t)) DateTimeToStr(t);
        if (TryStrToFloat(text, d)) FloatToStr(d);
        break;
      }
      case 2:
        for (double v : {0.0, -1.5, 1234567.891, 1e-300, 1e300, 0.000123})
          FormatFloat(text, v);
        FormatCurr(text, Currency{-123456789});
        break;
      case 3:
        FormatDateTime(text, 45356.5880);
        FormatDateTime(text, -1.25);
        break;
      case 4: {
        const String s = QStringLiteral("str");
        Format(text, {1, s, 2.5, TVarRec::Int64(-7), Currency{12345}, 'c', true,
                      static_cast<const void*>(nullptr)});
        break;
      }
    }
  } catch (const EConvertError&) {
    // The documented outcome of a malformed format.
  }
  return 0;
}
