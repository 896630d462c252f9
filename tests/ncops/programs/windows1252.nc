%
(WERKZEUG: ÿ 10 ñ K‹HLUNG Å)
	G0 X20. Y-5.	(∞)
G1 X7.5 Y1 F200 ; ÈtÈ
M30
%
