[playlist]
numberofentries=2
File1=http://a.example:8000/
Title1=(#1 - 500/500) Alpha
Length1=-1
File2=http://b.example/stream?x=1
Title2=(#2 - 9/10) Beta
Length2=-1
Version=2