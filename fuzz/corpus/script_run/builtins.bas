Dim i, s, m As TMemoryStream
s = ""
For i = 10 To 1 Step -3
  s = s & i & ","
Next
m = New TMemoryStream
m.Write(s, Length(s))
m.Position = 0
WriteLn(s & m.Size & " " & Format("%.3f", [1 / 3]))
m.Free
Select Case Copy(s, 1, 2)
Case "10": WriteLn("ten")
Case Else: WriteLn("else")
End Select
While i < 50
  i = i + 7
Wend
WriteLn(i \ 3 & " " & i Mod 3 & " " & (i Xor 5))
