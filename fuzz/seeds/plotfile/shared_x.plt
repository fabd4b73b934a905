(X)	V	I	P	DVM
0,5	1,25		empty	7
	9	9	9	9
