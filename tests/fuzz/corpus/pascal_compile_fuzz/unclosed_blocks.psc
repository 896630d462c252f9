begin
  try
    case i of 1: repeat i := 1 { end } (* until *)
  finally
    x := a(1) or y; // end
  end;
until
