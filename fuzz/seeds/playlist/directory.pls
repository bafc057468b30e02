[playlist]
numberofentries=2
File1=http://a.example:8000/
Title1=(#1 - 480/500) Alpha
Length1=-1
File2=http://b.example/stream?x=1
Title2=(#2 - 100/500) Beta
Length2=-1
Version=2