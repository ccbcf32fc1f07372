[playlist]
File1=sub\a.mp3
Title1=A
Length1=10
file2 = ..\b.mp3
FILE3=
NumberOfEntries=3
Version=2
