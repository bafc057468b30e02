[playlist]
NumberOfEntries=1
File1=http://s.example:8080/
Title1=(#1 - 3/100) Café Hits: Classics
Length1=-1
Version=2