SELECT O.Total, C.Name, O.OrderID, P.Name
FROM
    Orders O, 
    Customers C, 
    Products P
