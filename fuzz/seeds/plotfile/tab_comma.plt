V(X)	V(Y)	I(X)	I(Y)
0,5	1,25	0,5	-3E-7
1	2	1	NULL
