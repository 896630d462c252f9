// Variables, constants and names: globals and locals, constants stored when the code runs,
// redeclarations, and the messages of names that resolve to nothing.
const Greeting = 'hi';
var g: Integer;

procedure Show;
const Local = 2;
var g;
begin
  g := Local * 10;
  PrintLn(g);
end;

begin
  g := 1;
  Show;                  // expect: 20
  PrintLn(g);            // expect: 1
  PrintLn(Greeting);     // expect: hi
end;
// === an undeclared name read
var a;
begin
  a := b;
end;
// expect compile error: Unknown identifier or variable is not declared: 'b' at 3,9
// === an undeclared name written, with Option Explicit
begin
  x := 1;
end;
// expect compile error: Unknown identifier or variable is not declared: 'x' at 2,5
// === an undeclared name written is a local without Option Explicit; read it is not
// args: --no-explicit
procedure P;
begin
  y := 2;
  PrintLn(y);
end;
begin
  x := 1;
  P;
  PrintLn(x);
end;
// expect: 2
// expect: 1
// === an unknown routine
begin
  Nowhere(1);
end;
// expect compile error: Unknown method or routine: 'Nowhere' at 2,13
// === a member of something that is no object
var a;
procedure P; begin end;
begin
  a := P.Member;
end;
// expect compile error: Object required to access member: 'Member' at 4,16
// === a member method of something that is no object
procedure P; begin end;
begin
  P.Method(1);
end;
// expect compile error: Object required to access member method: 'Method' at 3,14
// === storing into a constant
const N = 5;
begin
  N := 3;
end;
// expect compile error: Cannot assign a value to constant 'N' at 3,5
// === a global declared twice
var a, a;
begin end;
// expect compile error: Redeclaration of global identifier 'a' at 1,9
// === a local declared twice
procedure P(a);
var a;
begin end;
begin end;
// expect compile error: Redeclaration of identifier 'a' at 2,6
// === a reserved word is no name ...
var begin;
begin end;
// expect compile error: Syntax error at 1,10
// === ... but may be a member after a dot (bound late, so it fails when it runs on nothing)
var o;
begin
  o.End := 1;
end;
// expect runtime error: End
// === program, uses and imports end with a word end, so these are plain names
// args: --no-explicit
usesCount := 1;
programName := 'p';
importsDone := True;
PrintLn(usesCount);
// expect: 1
// === globals read before anything is assigned are Null, on every page of the stack, also
// in a second run after deep calls went far above them
// args: --runs 2
var v000, v001, v002, v003, v004, v005, v006, v007, v008, v009, v010, v011, v012, v013, v014,
    v015, v016, v017, v018, v019, v020, v021, v022, v023, v024, v025, v026, v027, v028, v029,
    v030, v031, v032, v033, v034, v035, v036, v037, v038, v039, v040, v041, v042, v043, v044,
    v045, v046, v047, v048, v049, v050, v051, v052, v053, v054, v055, v056, v057, v058, v059,
    v060, v061, v062, v063, v064, v065, v066, v067, v068, v069, v070, v071, v072, v073, v074,
    v075, v076, v077, v078, v079, v080, v081, v082, v083, v084, v085, v086, v087, v088, v089,
    v090, v091, v092, v093, v094, v095, v096, v097, v098, v099, v100, v101, v102, v103, v104,
    v105, v106, v107, v108, v109, v110, v111, v112, v113, v114, v115, v116, v117, v118, v119,
    v120, v121, v122, v123, v124, v125, v126, v127, v128, v129, v130, v131, v132, v133, v134,
    v135, v136, v137, v138, v139, v140, v141, v142, v143, v144, v145, v146, v147, v148, v149,
    v150, v151, v152, v153, v154, v155, v156, v157, v158, v159, v160, v161, v162, v163, v164,
    v165, v166, v167, v168, v169, v170, v171, v172, v173, v174, v175, v176, v177, v178, v179,
    v180, v181, v182, v183, v184, v185, v186, v187, v188, v189, v190, v191, v192, v193, v194,
    v195, v196, v197, v198, v199, v200, v201, v202, v203, v204, v205, v206, v207, v208, v209,
    v210, v211, v212, v213, v214, v215, v216, v217, v218, v219, v220, v221, v222, v223, v224,
    v225, v226, v227, v228, v229, v230, v231, v232, v233, v234, v235, v236, v237, v238, v239,
    v240, v241, v242, v243, v244, v245, v246, v247, v248, v249, v250, v251, v252, v253, v254,
    v255, v256, v257, v258, v259, v260, v261, v262, v263, v264, v265, v266, v267, v268, v269,
    v270, v271, v272, v273, v274, v275, v276, v277, v278, v279, v280, v281, v282, v283, v284,
    v285, v286, v287, v288, v289, v290, v291, v292, v293, v294, v295, v296, v297, v298, v299;
function Deep(n: Integer): String;
begin
  if n = 0 then Result := 'x' else Result := Deep(n - 1) + 'y';
end;
begin
  PrintLn(VarIsNull(v000));  // expect: True
  PrintLn(VarIsNull(v150));  // expect: True
  PrintLn(VarIsNull(v299));  // expect: True
  PrintLn(Length(Deep(400)));  // expect: 401
  v299 := 5;
end;
// expect: True
// expect: True
// expect: False
// expect: 401
// === variables declared as text start as the empty text, so appending to them works; others
// still start Null
var G: string; W: WideString; V;
procedure P;
var M: string; U: UnicodeString; I: Integer;
begin
  M := M + 'm'; U := U + 'u';
  PrintLn('[' + M + U + '] ' + VarToStr(VarIsNull(I)));
end;
begin
  G := G + 'g'; W := W + 'w';
  PrintLn('[' + G + W + '] ' + VarToStr(VarIsNull(V)));
  P;
  P;
end.
// expect: [gw] True
// expect: [mu] True
// expect: [mu] True
// === a global text keeps what one run appended in the next
// args: --runs 2
var G: string;
begin
  G := G + 'x';
  PrintLn(G);
end.
// expect: x
// expect: xx
