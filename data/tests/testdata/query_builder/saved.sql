SELECT C.Name, SUM(O.Total), O.*
FROM
    Customers C
    LEFT OUTER JOIN Orders O ON (C.CustID=O.CustID) AND (O1.OrderID>=O.OrderID) , 
    Orders O1
WHERE
    O.Total IN (1, 2, 3) AND
    O1."Order Date" = 'a,b' OR "x" = "y",
GROUP BY C.Name
ORDER BY O.Total DESC, O1."Order Date"

/*_WYNMODEL
eNpNj01rAjEQhu+B/IchF9syhZnEXe1hLl1BCuJi9SY9RMxBqhU2W9B/39mtX8wh5H2Gh3fWk9jG95jTlzXLxUxe2dO4HJVhWFqzXsXNPmVFlVS/uT0eUpORPQ4JPRFyQdbUUjfbLg//4R3wlZSEYUz4pmBUqHba7LYqJZnHQ8K7uUJG0mG0hmV1bOMeL4paQ4+Fwo85PDGCRwjP1nhx/QboHcndtrm3dC6BQcTNAOpPcCcHAu7sVB/k5VFN/Wi12e7nO/fdutAr0rdrw9cPBmv+AJ5/TDc=
_WYNEND*/
