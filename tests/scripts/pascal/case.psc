// case: tests are any expressions, tried in source order against the selector taken once;
// several tests per branch, an else branch, and no match at all.
var hits;

function Name(x): String;
begin
  case x of
    1, 2: Result := 'small';
    1 + 2: Result := 'three';
  else
    Result := 'other';
  end;
end;

function Hit(x);
begin
  hits := hits + 1;
  Result := x;
end;

begin
  PrintLn(Name(1));      // expect: small
  PrintLn(Name(2));      // expect: small
  PrintLn(Name(3));      // expect: three
  PrintLn(Name(9));      // expect: other
  case 5 of
    1: PrintLn('one');
  end;
  PrintLn('after');      // expect: after
  case 'b' of
    'a': PrintLn('letter a');
    'b', 'c': PrintLn('letter b or c');  // expect: letter b or c
  end;
  hits := 0;
  case Hit(2) of
    1: PrintLn('one');
    2: begin PrintLn('two'); PrintLn('still two') end;  // expect: two
  end;                                                  // expect: still two
  PrintLn(hits);         // expect: 1
  // Nested case statements keep their own selectors.
  case 1 of
    1: case 2 of
         2: PrintLn('inner');   // expect: inner
       end;
  end;
end;
