// A canvas drawing: an image shows a part outline, its tool path and labels drawn with pens,
// brushes and text; the same picture is drawn into a bitmap whose pixels are read back.
// Run it with: formrun samples/canvas_drawing.psc, or from the main window with Run On Button.
uses
  Forms, Graphics, ExtCtrls;

var
  Window: TForm;
  View: TImage;
  Picture: TBitmap;

procedure DrawPart(C: TCanvas; W, H: Integer);
var
  I, X: Integer;
begin
  // Background and a 20-pixel grid.
  C.Brush.Color := clWhite;
  C.Brush.Style := bsSolid;
  C.Pen.Color := clSilver;
  C.Pen.Width := 1;
  C.Rectangle(0, 0, W, H);
  for I := 1 to W div 20 do
  begin
    C.MoveTo(I * 20, 0);
    C.LineTo(I * 20, H);
  end;
  for I := 1 to H div 20 do
  begin
    C.MoveTo(0, I * 20);
    C.LineTo(W, I * 20);
  end;
  // The part: a plate with rounded corners and two holes.
  C.Pen.Color := clNavy;
  C.Pen.Width := 3;
  C.Brush.Color := clSkyBlue;
  C.RoundRect(40, 40, 320, 200, 30, 30);
  C.Brush.Color := clWhite;
  C.Ellipse(80, 90, 140, 150);
  C.Ellipse(220, 90, 280, 150);
  // The tool path around the part, dashed and red.
  C.Brush.Style := bsClear;
  C.Pen.Color := clRed;
  C.Pen.Width := 1;
  C.Pen.Style := psDash;
  C.RoundRect(30, 30, 330, 210, 44, 44);
  C.Pen.Style := psSolid;
  // Drill points.
  C.Brush.Style := bsSolid;
  C.Brush.Color := clRed;
  for I := 0 to 1 do
  begin
    X := 110 + I * 140;
    C.Ellipse(X - 4, 116, X + 4, 124);
  end;
  // Labels.
  C.Brush.Style := bsClear;
  C.Font.Color := clBlack;
  C.Font.Size := 10;
  C.TextOut(44, 206 + 8, 'Plate 280 x 160, two holes D60');
  C.Font.Color := clRed;
  C.TextOut(250, 14, 'tool path');
end;

begin
  // The window of an earlier run, shown or closed, makes way for the new one.
  if Application.FindComponent('DrawingWindow') <> nil then
    Application.FindComponent('DrawingWindow').Free;
  Window := TForm.Create(Application);
  Window.Name := 'DrawingWindow';
  Window.Caption := 'Canvas drawing';
  Window.ClientWidth := 360;
  Window.ClientHeight := 240;
  View := TImage.Create(Window);
  View.Name := 'View';
  View.Parent := Window;
  View.SetBounds(0, 0, 360, 240);
  DrawPart(View.Canvas, 360, 240);
  // The same drawing in a bitmap: its pixels can be read back or saved.
  Picture := TBitmap.Create;
  Picture.SetSize(360, 240);
  DrawPart(Picture.Canvas, 360, 240);
  ShowMessage('pixel at the part''s centre: ' + IntToStr(Picture.Canvas.Pixels[180, 60]));
  Picture.Free;
  Window.Show;
end.
