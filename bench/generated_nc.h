#pragma once
// A generated NC program for the editor benchmarks: Lines lines of "N.. G01 X.. Y.. Z..", CR LF
// ended, about 33 bytes a line, the same text on every run.

#include <QByteArray>

#include <cstdio>
#include <random>

inline QByteArray GenerateNcText(int Lines) {
  QByteArray text;
  text.reserve(qsizetype(Lines) * 33);
  std::mt19937 rng(7);
  char buf[96];
  for (int i = 0; i < Lines; ++i) {
    const int n = std::snprintf(buf, sizeof buf, "N%d G01 X%.3f Y%.3f Z%.2f\r\n", i * 10,
                                (rng() % 200000) / 1000.0 - 100, (rng() % 200000) / 1000.0 - 100,
                                (rng() % 2000) / 100.0 - 10);
    text.append(buf, n);
  }
  return text;
}
