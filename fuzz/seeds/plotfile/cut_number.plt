V(X)	V(Y)
1	2
2	1.2e