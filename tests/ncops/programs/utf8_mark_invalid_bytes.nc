%
(PROGRAMM ÄNDERN: MÜLLER)
	G90 G21	(ÿþ À¯ í € ô€€ Ã € â‚)
N10	G0 X10. Y5.	; ° Bohrer Ø10
N20 G1	X-2.5 § Y7.25 F100
N30 G1 X0 Y0 (Ã©tÃ© â‚¬)
	M30
%