N1 G01 X1
N2  M30 Ü

