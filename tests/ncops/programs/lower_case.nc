%
o2002 (lower case program)
g21 g90 g17
g0 x0 y0 z5
g1 z-2 f120 ; plunge
g1 x26.5875 y0
g2 x30 y4 i0 j4
g1 y20 (left side)
g1 x-10.001
g0 z5
m30
%
