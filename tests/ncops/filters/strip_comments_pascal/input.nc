N1 G01 X1 (CAFÉ)
N2 (x) M30 Ü
(ONLY)
