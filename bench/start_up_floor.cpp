// The least a program does: start and end, with QtCore loaded when ORV_FLOOR_QTCORE is set (a
// string made from the program's name keeps the library in).
#ifdef ORV_FLOOR_QTCORE
#include <QString>
#endif

int main(int argc, char** argv) {
#ifdef ORV_FLOOR_QTCORE
  return argc > 0 && QString::fromUtf8(argv[0]).isEmpty() ? 1 : 0;
#else
  return argc > 0 && argv[0][0] == 0 ? 1 : 0;
#endif
}
