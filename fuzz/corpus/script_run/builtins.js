var s = "", i, a = [1, "two", 3.5], x;
for (i = 0; i < 100; i++) { s = s + Chr(65 + i % 26); if (i % 7 == 0) continue; }
x = new TksXMLDocument;
x.Root.Name = "root";
x.Root.Add.Prop["k"] = "v & <w>";
WriteLn(s + IntToStr(Length(s)) + Format("%s %d", [a[1], a[0]]) + x.Root.Items[0].Prop["k"]);
x.Free;
if (Length(s) == 100) WriteLn("hundred"); else WriteLn("other");
do { i--; } while (i > -100);
WriteLn(FormatDateTime("dddd d mmmm yyyy", Now - Now) + IntToStr(i));
