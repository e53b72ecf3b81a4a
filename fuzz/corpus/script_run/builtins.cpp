int i, n;
String s;
TStringList l;
{
  l = new TStringList();
  for (i = 0; i < 20; i++) { l.Add(IntToStr(20 - i)); }
  l.Sort();
  s = l.CommaText;
  n = 0;
  while (n < 10) { n += 3; if (n == 6) { continue; } }
  WriteLn(s + " " + IntToStr(n) + " " + FloatToStr(1e10 * 1e10) + " " + IntToStr(StrToInt("-2147483648")));
  l.Free();
  try { RaiseException("boom"); } except { WriteLn(ExceptionMessage); }
}
