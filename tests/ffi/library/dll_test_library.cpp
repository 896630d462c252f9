// A shared library for the tests of calls into libraries: one small function per argument and
// result kind, with C linkage, so that a test sees exactly what reached the library.

#include <cstdint>
#include <cstring>

#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

ORV_EXPORT int32_t orv_add_int(int32_t a, int32_t b) { return a + b; }
ORV_EXPORT uint32_t orv_cardinal_max() { return 0xFFFFFFFFu; }
ORV_EXPORT int64_t orv_add_int64(int64_t a, int64_t b) { return a + b; }
ORV_EXPORT uint8_t orv_not(uint8_t b) { return b ? 0 : 1; }
// Narrow results with garbage above their width in the register, as C allows.
ORV_EXPORT uint32_t orv_wide_garbage() { return 0x12345678u; }
ORV_EXPORT uint8_t orv_byte_next(uint8_t b) { return uint8_t(b + 1); }
ORV_EXPORT int8_t orv_shortint_neg(int8_t b) { return int8_t(-b); }
ORV_EXPORT uint16_t orv_word_next(uint16_t w) { return uint16_t(w + 1); }
ORV_EXPORT int16_t orv_smallint_neg(int16_t w) { return int16_t(-w); }
ORV_EXPORT uint8_t orv_char_next(uint8_t c) { return uint8_t(c + 1); }
ORV_EXPORT uint16_t orv_widechar_next(uint16_t c) { return uint16_t(c + 1); }
ORV_EXPORT float orv_half_single(float x) { return x / 2; }
ORV_EXPORT double orv_scale_double(double x, double factor) { return x * factor; }
ORV_EXPORT long double orv_third_extended(long double x) { return x / 3; }
// Currency travels as its value times 10,000 in a 64-bit integer.
ORV_EXPORT int64_t orv_currency_raw(int64_t c) { return c; }
ORV_EXPORT int64_t orv_currency_twice(int64_t c) { return 2 * c; }
ORV_EXPORT int64_t orv_comp_next(int64_t c) { return c + 1; }
ORV_EXPORT double orv_days_after(double date, int32_t days) { return date + days; }

ORV_EXPORT int32_t orv_utf8_bytes(const char* s) { return s ? int32_t(std::strlen(s)) : -1; }
ORV_EXPORT int32_t orv_utf16_units(const char16_t* s) {
  if (!s) return -1;
  int32_t n = 0;
  while (s[n]) ++n;
  return n;
}
ORV_EXPORT int32_t orv_first_byte(const char* s) { return s ? uint8_t(s[0]) : -1; }
ORV_EXPORT int32_t orv_first_unit(const char16_t* s) { return s ? s[0] : -1; }
ORV_EXPORT const char* orv_utf8_greeting() { return "gr\xC3\xBC\xC3\x9F dich"; }
ORV_EXPORT const char16_t* orv_utf16_greeting() { return u"gr\u00fc\u00df dich"; }
ORV_EXPORT const char* orv_null_text() { return nullptr; }

ORV_EXPORT void* orv_pointer_echo(void* p) { return p; }
ORV_EXPORT int32_t orv_is_null(void* p) { return p == nullptr; }
ORV_EXPORT void* orv_static_pointer() {
  static int32_t cell = 7;
  return &cell;
}
ORV_EXPORT int32_t orv_read_int(const int32_t* p) { return p ? *p : -1; }

ORV_EXPORT void orv_swap_ints(int32_t* a, int32_t* b) {
  const int32_t t = *a;
  *a = *b;
  *b = t;
}
ORV_EXPORT void orv_twice_double(double* x) { *x *= 2; }
ORV_EXPORT void orv_next_int64(int64_t* x) { *x += 1; }
ORV_EXPORT void orv_toggle(uint8_t* b) { *b = *b ? 0 : 1; }
ORV_EXPORT void orv_half_single_ref(float* x) { *x /= 2; }
ORV_EXPORT void orv_add_currency_unit(int64_t* c) { *c += 10000; }
ORV_EXPORT void orv_next_char(uint8_t* c) { *c += 1; }
ORV_EXPORT void orv_next_word(uint16_t* w) { *w += 1; }
ORV_EXPORT void orv_third_extended_ref(long double* x) { *x /= 3; }
// Texts by reference: the library gets the address of a pointer to the text. It may change the
// text in place or point the variable at a text of its own.
ORV_EXPORT void orv_upcase_utf8(char** s) {
  for (char* p = *s; p && *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}
ORV_EXPORT void orv_upcase_utf16(char16_t** s) {
  for (char16_t* p = *s; p && *p; ++p)
    if (*p >= u'a' && *p <= u'z') *p = char16_t(*p - u'a' + u'A');
}
ORV_EXPORT void orv_replace_utf8(char** s) { *s = const_cast<char*>("ersetzt \xE2\x82\xAC"); }
ORV_EXPORT void orv_replace_utf16(char16_t** s) { *s = const_cast<char16_t*>(u"ersetzt \u20ac"); }

ORV_EXPORT int32_t orv_sum8(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                            int32_t g, int32_t h) {
  return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f + 1000000 * g + 10000000 * h;
}
// Mixed integer and floating arguments beyond the registers of either kind.
ORV_EXPORT double orv_mixed(int32_t a, double b, int64_t c, float d, int32_t e, double f,
                            double g, double h, double i, double j, double k, double l, int32_t m) {
  return a + b + double(c) + d + e + f + g + h + i + j + k + l + m;
}

static int32_t procedure_calls = 0;
ORV_EXPORT void orv_count() { ++procedure_calls; }
ORV_EXPORT int32_t orv_count_value() { return procedure_calls; }
