var s, t: String; i, n: Integer; d: TDateTime; v: Variant; l: TStringList;
begin
  s := Format('%d|%5.2f|%s|%x|%-8s|%e', [42, 3.14159, 'abc', 255, 'left', 1e300]);
  WriteLn(s + FormatFloat('#,##0.00;(#,##0.00);zero', -1234.5) + FormatFloat('0.###E+00', 1e-300));
  d := EncodeDate(2010, 2, 28) + EncodeTime(23, 59, 59, 999);
  WriteLn(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz ddd mmmm am/pm', d) + DateToStr(d) + TimeToStr(d));
  WriteLn(FormatMaskText('000-0000;0;_', '5551234') + IntToStr(DayOfWeek(d)) + IntToStr(DaysInMonth(2000, 2)));
  t := '汉字 and text';
  Delete(t, 2, 3); Insert('++', t, 1); SetLength(t, 6);
  WriteLn(t + Copy(t, 0, 2147483647) + IntToStr(Pos('x', t)) + Uppercase(t) + NameCase('o''brien smith'));
  WriteLn(FloatToStr(StrToFloat('1.5e10')) + IntToStr(Round(2.5)) + IntToStr(Trunc(-2.5)) + FloatToStr(Frac(-1.25)));
  WriteLn(FloatToStr(Sqrt(2)) + FloatToStr(Ln(10)) + FloatToStr(Exp(1)) + FloatToStr(ArcTan(1) * 4) + IntToStr(Ord(Chr(65))));
  v := VarArrayCreate([0, 3], varVariant);
  for i := 0 to 3 do v[i] := i * i;
  WriteLn(VarToStr(v[3]) + IntToStr(VarType(v)));
  l := TStringList.Create;
  try
    l.CommaText := 'b=2,a=1,"c d=3"';
    l.Sorted := True;
    WriteLn(l.Text + l.Values['a'] + l.Names[0] + IntToStr(l.IndexOf('b=2')));
  finally
    l.Free;
  end;
  n := 0;
  while True do begin Inc(n); if n > 1000 then Break; end;
  try StrToInt('x') except WriteLn(ExceptionClassName + ': ' + ExceptionMessage) end;
  WriteLn(IntToStr(n) + VarToStr(ValidInt('12')) + VarToStr(ValidDate('2010-02-30')));
end.
